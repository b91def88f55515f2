// What the key benchmarks share: the clip's window found as a window manager's list shows it, the
// renderer's position, and a key pressed and let go through XTEST, as a keyboard does.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/ClipGraph.h"

// The top-level window titled `title`, searched from `from` down.
inline Window FindWindow(Display* display, Window from, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, from, &name) && name) {
        const bool match = title == name;
        XFree(name);
        if (match) return from;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, from, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = FindWindow(display, children[i], title);
    if (children) XFree(children);
    return found;
}

inline LONGLONG PositionOf(IMediaSeeking* renderer)
{
    LONGLONG position = 0;
    renderer->GetCurrentPosition(&position);
    return position;
}

inline void Press(Display* display, KeySym symbol)
{
    const KeyCode key = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
}

// Waits up to 5 s for the clip's window and gives it the keyboard, as a click on it would; 0 when
// it never came.
inline Window FocusClipWindow(Display* display, const std::string& title)
{
    Window window = 0;
    for (int i = 0; i < 500 && !window; ++i) {
        window = FindWindow(display, DefaultRootWindow(display), title);
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (window) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    return window;
}
