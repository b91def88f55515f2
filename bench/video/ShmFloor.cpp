// video_shm_floor [WIDTHxHEIGHT]: the least a player pays to show its first picture of that size
// (default 3840x2160) on this X server through shared memory. It maps a window of that size, fills
// a new MIT-SHM image as a decoder would, and puts it twice, waiting for the server after each:
//   first_put_ms=F second_put_ms=S
// The first put is the server's first read of pages it has never seen; on a virtual machine with
// dear page faults that read, not the copy, is most of a 4K player's time to its first picture,
// and no player can show a picture sooner. The second shows what a put costs once the pages are
// known. Exit status 1 when there is no display or no MIT-SHM.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

double PutMs(Display* display, Window window, GC gc, XImage* image)
{
    const auto before = std::chrono::steady_clock::now();
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(image->width),
                 static_cast<unsigned>(image->height), False);
    XSync(display, False);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
}

}  // namespace

int main(int argc, char** argv)
{
    int width = 3840, height = 2160;
    if (argc > 2 || (argc == 2 && (std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0))) {
        std::fprintf(stderr, "usage: video_shm_floor [WIDTHxHEIGHT]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "video_shm_floor: no X display\n");
        return 1;
    }
    if (!XShmQueryExtension(display)) {
        std::fprintf(stderr, "video_shm_floor: the X server has no MIT-SHM\n");
        XCloseDisplay(display);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, BlackPixel(display, screen));
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != Expose);

    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                                    ZPixmap, nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    int status = 1;
    if (image) {
        const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        void* pixels = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (pixels != reinterpret_cast<void*>(-1)) {
            segment.shmaddr = image->data = static_cast<char*>(pixels);
            segment.readOnly = False;
            // Written by the client, as a decoder writes its picture: only the server's side is new.
            std::memset(pixels, 0x80, bytes);
            if (XShmAttach(display, &segment)) {
                XSync(display, False);
                shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go
                const double first = PutMs(display, window, DefaultGC(display, screen), image);
                const double second = PutMs(display, window, DefaultGC(display, screen), image);
                std::printf("first_put_ms=%.1f second_put_ms=%.1f\n", first, second);
                XShmDetach(display, &segment);
                XSync(display, False);
                status = 0;
            }
            shmdt(pixels);
        }
        if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
        image->data = nullptr;
        XDestroyImage(image);
    }
    if (status != 0) std::fprintf(stderr, "video_shm_floor: no shared-memory image of %dx%d\n", width, height);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return status;
}
