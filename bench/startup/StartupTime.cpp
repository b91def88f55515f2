// Starts a program and measures the wall-clock time until its top-level window with a given title
// is mapped on the X server, watched from outside through the root window's structure events, so
// the program needs no hook of its own. The program is then ended with SIGTERM.
//
//   startup_time [--painted] [--peak-rss-after SECONDS] TITLE PROGRAM [ARGS...]
// With --painted the clock runs on until the window shows something painted: a program that
// measures its text before mapping its window pays for its fonts before the map, one with fixed
// sizes pays after it, and only the painted window is what the user waits for. Painted means that
// the window's middle row and middle column hold more than one colour (an unpainted window shows
// the black root of the X server; a dialog or a photo is never one colour across).
// prints the seconds to the window, and the CPU seconds that all the program's threads had used by
// then (which a busy machine changes far less than the wall-clock time); exit 1 on failure. With
// --peak-rss-after it then lets the program run that long more and prints a third figure: the
// largest resident set the process had had, in kB (VmHWM), which covers whatever it held only
// for a moment on the way to the window.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Without a window manager a program's window is a child of the root, with a manager it is inside
// a frame; the title is searched down from the mapped window.
Window FindTitled(Display* display, Window window, const char* title, int depth = 0)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool same = std::strcmp(name, title) == 0;
        XFree(name);
        if (same) return window;
    }
    if (depth > 2) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = FindTitled(display, children[i], title, depth + 1);
    if (children) XFree(children);
    return found;
}

// A window being unmapped or destroyed under a read is not a failure of the measurement.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool ManyColours(Display* display, Window window, int x, int y, unsigned width, unsigned height)
{
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool many = false;
    for (unsigned j = 0; j < height && !many; ++j) {
        for (unsigned i = 0; i < width && !many; ++i) many = XGetPixel(image, static_cast<int>(i), static_cast<int>(j)) != first;
    }
    XDestroyImage(image);
    return many;
}

bool Painted(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    const int w = attributes.width, h = attributes.height;
    return ManyColours(display, window, 0, h / 2, static_cast<unsigned>(w), 1) ||
           ManyColours(display, window, w / 2, 0, 1, static_cast<unsigned>(h));
}

// Polls the window every half millisecond until it is painted or ten seconds have gone.
bool WaitUntilPainted(Display* display, Window window)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
        if (Painted(display, window)) return true;
        usleep(500);
    }
    return false;
}

// The time on the CPU of every thread of `process`, from the scheduler's own count (nanoseconds).
double CpuSeconds(pid_t process)
{
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (!directory) return -1;
    unsigned long long total = 0;
    while (dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long onCpu = 0;
        if (stat >> onCpu) total += onCpu;
    }
    closedir(directory);
    return total / 1e9;
}

// The process's peak resident set in kB, or -1.
long PeakRssKb(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    double rssAfter = -1;
    bool painted = false;
    if (argc > 1 && std::strcmp(argv[1], "--painted") == 0) {
        painted = true;
        ++argv;
        --argc;
    }
    if (argc > 2 && std::strcmp(argv[1], "--peak-rss-after") == 0) {
        rssAfter = std::atof(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--painted] [--peak-rss-after SECONDS] TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_time: no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int result = 1;
    for (bool shown = false; !shown;) {
        // Waits for X events, but wakes up now and then to notice a program that ended early.
        pollfd x11 = {ConnectionNumber(display), POLLIN, 0};
        poll(&x11, 1, 100);
        while (XPending(display) && !shown) {
            XEvent event;
            XNextEvent(display, &event);
            const Window titled = event.type == MapNotify ? FindTitled(display, event.xmap.window, argv[1]) : 0;
            if (titled) {
                if (painted && !WaitUntilPainted(display, titled)) {
                    std::fprintf(stderr, "startup_time: \"%s\" was mapped but never painted\n", argv[1]);
                    shown = true;
                    break;
                }
                const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
                const double cpu = CpuSeconds(child);
                if (rssAfter >= 0) {
                    usleep(static_cast<useconds_t>(rssAfter * 1e6));
                    std::printf("%.4f %.4f %ld\n", elapsed.count(), cpu, PeakRssKb(child));
                } else {
                    std::printf("%.4f %.4f\n", elapsed.count(), cpu);
                }
                result = 0;
                shown = true;
            }
        }
        if (shown) break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "startup_time: the program ended before showing \"%s\"\n", argv[1]);
            XCloseDisplay(display);
            return 1;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return result;
}
