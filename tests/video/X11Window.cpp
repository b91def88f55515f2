// Xlib stays in this file: its macros (None, Bool, Status...) clash with GoogleTest's names.
#include "X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>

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

// Calls `act` with the first mapped top-level window titled `title`; false when there is none.
template <class Act>
bool WithWindow(const char* title, Act act)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool found = false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0 &&
                OwnedByThisProcess(display, children[i]) && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                found = act(display, children[i], attributes);
            }
            if (name) XFree(name);
        }
        if (children) XFree(children);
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

bool WindowCentrePixel(const char* title, unsigned char rgb[3])
{
    return WithWindow(title, [rgb](Display* display, Window window, const XWindowAttributes& attributes) {
        // Other tests' windows may cover ours: what is read is what is on screen.
        XRaiseWindow(display, window);
        XSync(display, False);
        XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        rgb[0] = static_cast<unsigned char>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
        rgb[1] = static_cast<unsigned char>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
        rgb[2] = static_cast<unsigned char>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        XDestroyImage(image);
        return true;
    });
}
