// Xlib stays in this file: its macros (None, Bool, Status...) clash with GoogleTest's names.
#include "X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Windows of other test processes on the same display carry the same title; ours carry our pid.
bool OwnedByThisProcess(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    bool ours = false;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && items == 1 && format == 32) {
        ours = *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(::getpid());
    }
    if (data) XFree(data);
    return ours;
}

// The window's title as UTF-8: _NET_WM_NAME where set, WM_NAME otherwise.
std::string TitleOf(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after, &data) == Success &&
        data && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), items);
    } else {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) title = name;
        if (name) XFree(name);
    }
    if (data) XFree(data);
    return title;
}

// The top-level windows: the root's children, and their children, where a window manager has put
// the clients into frames of its own.
std::vector<Window> TopLevelWindows(Display* display)
{
    std::vector<Window> windows;
    auto childrenOf = [display](Window window) {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
            found.assign(children, children + count);
            XFree(children);
        }
        return found;
    };
    for (Window window : childrenOf(DefaultRootWindow(display))) {
        windows.push_back(window);
        for (Window client : childrenOf(window)) windows.push_back(client);
    }
    return windows;
}

// Calls `act` with the first mapped top-level window titled `title`; false when there is none.
template <class Act>
bool WithWindow(const char* title, Act act)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool found = false;
    for (Window window : TopLevelWindows(display)) {
        XWindowAttributes attributes{};
        if (TitleOf(display, window) == title && OwnedByThisProcess(display, window) &&
            XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            found = act(display, window, attributes);
            break;
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
    return found;
}

}  // namespace

bool CloseWindowTitled(const char* title)
{
    return WithWindow(title, [](Display* display, Window window, const XWindowAttributes&) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        return XSendEvent(display, window, False, NoEventMask, &event) != 0;
    });
}

bool WindowCentrePixel(const char* title, unsigned char rgb[3]) { return WindowPixel(title, 0.5, 0.5, rgb); }

bool WindowPixel(const char* title, double x, double y, unsigned char rgb[3])
{
    return WithWindow(title, [x, y, rgb](Display* display, Window window, const XWindowAttributes& attributes) {
        // Other tests' windows may cover ours: what is read is what is on screen.
        XRaiseWindow(display, window);
        XSync(display, False);
        const int atX = std::min(attributes.width - 1, static_cast<int>(attributes.width * x));
        const int atY = std::min(attributes.height - 1, static_cast<int>(attributes.height * y));
        XImage* image = XGetImage(display, window, atX, atY, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        rgb[0] = static_cast<unsigned char>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
        rgb[1] = static_cast<unsigned char>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
        rgb[2] = static_cast<unsigned char>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        XDestroyImage(image);
        return true;
    });
}

namespace {

// Gives `window` the focus and sends it `events` (KeyPress or KeyRelease of `key`), each at the
// time given beside it, as the X server would deliver them.
bool SendKeys(Display* display, Window window, const char* key, const std::vector<std::pair<int, Time>>& events)
{
    const KeySym symbol = XStringToKeysym(key);
    const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(display, symbol) : 0;
    if (code == 0) return false;
    // As the user's keyboard would, the key goes to the window that has the focus. The X
    // server sends the window's client its FocusIn before the key, on the one connection.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    bool focused = false;
    for (int attempt = 0; attempt < 500 && !focused; ++attempt) {
        if (attempt > 0) ::usleep(10000);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        focused = focus == window;
    }
    if (!focused) return false;
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = 0;
    event.xkey.same_screen = True;
    event.xkey.keycode = code;
    event.xkey.state = 0;
    bool sent = true;
    for (const auto& [type, time] : events) {
        event.xkey.type = type;
        event.xkey.time = time;
        sent = XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event) != 0 && sent;
    }
    XFlush(display);
    return sent;
}

// Times of their own, apart, as a keyboard's are.
Time g_clock = 1;

}  // namespace

bool PressKeyInWindowTitled(const char* title, const char* key)
{
    return WithWindow(title, [key](Display* display, Window window, const XWindowAttributes&) {
        // A release and a press at one time read as a key held down (auto-repeat): apart here.
        g_clock += 1000;
        return SendKeys(display, window, key, {{KeyPress, g_clock += 100}, {KeyRelease, g_clock += 100}});
    });
}

bool HoldKeyInWindowTitled(const char* title, const char* key, int repeats)
{
    return WithWindow(title, [key, repeats](Display* display, Window window, const XWindowAttributes&) {
        g_clock += 1000;
        std::vector<std::pair<int, Time>> events{{KeyPress, g_clock += 100}};
        for (int i = 0; i < repeats; ++i) {
            g_clock += 40;
            events.push_back({KeyRelease, g_clock});
            events.push_back({KeyPress, g_clock});
        }
        events.push_back({KeyRelease, g_clock += 100});
        return SendKeys(display, window, key, events);
    });
}

bool DestroyWindowTitled(const char* title)
{
    return WithWindow(title, [](Display* display, Window window, const XWindowAttributes&) {
        XDestroyWindow(display, window);
        return true;
    });
}

bool WindowSizeTitled(const char* title, int* width, int* height)
{
    return WithWindow(title, [=](Display*, Window, const XWindowAttributes& attributes) {
        *width = attributes.width;
        *height = attributes.height;
        return true;
    });
}

bool WindowManagerRuns()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool runs = XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                                         0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
                      data && items == 1;
    if (data) XFree(data);
    XCloseDisplay(display);
    return runs;
}
