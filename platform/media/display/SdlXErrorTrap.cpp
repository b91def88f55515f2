#include "platform/media/display/SdlXErrorTrap.h"

#include <SDL.h>

#include <map>
#include <mutex>

// Last: Xlib's macros (None, Status, Bool...) would clash with names above.
#include <SDL_syswm.h>

namespace {

// Errors about the display's own windows may come on SDL's connections, or on another client's
// that acted on them; the handler is process-wide, so is what it knows.
std::mutex g_xLock;
bool g_catching = false;
std::map<unsigned long, bool> g_xWindows;  // X windows the display made -> an error named it
int (*g_previousXErrorHandler)(Display*, XErrorEvent*) = nullptr;

int OnXError(Display* display, XErrorEvent* error)
{
    int (*previous)(Display*, XErrorEvent*) = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_xLock);
        auto it = g_xWindows.find(error->resourceid);
        if (it != g_xWindows.end()) {
            it->second = true;
            return 0;
        }
        previous = g_previousXErrorHandler;
    }
    return previous ? previous(display, error) : 0;
}

}  // namespace

unsigned long TrapErrorsOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    const auto xWindow = static_cast<unsigned long>(info.info.x11.window);
    std::lock_guard<std::mutex> hold(g_xLock);
    if (!g_catching) {
        g_catching = true;
        g_previousXErrorHandler = XSetErrorHandler(OnXError);
    }
    // A window SDL destroys stays here: errors about it may still come while it goes.
    g_xWindows[xWindow] = false;
    return xWindow;
}

bool ErrorNamed(unsigned long xWindow)
{
    std::lock_guard<std::mutex> hold(g_xLock);
    auto it = g_xWindows.find(xWindow);
    return it != g_xWindows.end() && it->second;
}
