// Xlib stays in this file: its macros (None, Bool, Status...) clash with GoogleTest's names.
#include "WindowCloser.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

// Checks the root's direct children in turn and stops at the first match; a failed connection or
// query also gives false.
bool CloseWindowTitled(const char* title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool sent = false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !sent; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            // IsViewable requires the window and its ancestors to be mapped, so a hidden window
            // with the same title is passed over.
            if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0 &&
                XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = children[i];
                event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
                event.xclient.data.l[1] = CurrentTime;
                // With an empty event mask the server delivers to the client that created the
                // window. That client decides whether to close, so true means sent, not closed.
                sent = XSendEvent(display, children[i], False, NoEventMask, &event) != 0;
            }
            if (name) XFree(name);
        }
        if (children) XFree(children);
    }
    // Waits until the server has processed the request before the connection goes away.
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

