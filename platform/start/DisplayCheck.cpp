/*
 * Takes the platform name from the environment and tests it as far as that platform allows. For
 * xcb it opens a real connection and closes it again; for wayland it only looks for a non-empty
 * variable; other names pass untested. The reason is written only when the answer is false.
 */
#include "platform/start/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

std::string PlatformName()
{
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    std::string name = requested ? requested : "";
    // "xcb:option=value" and "wayland;xcb" (a list to try in order): the first one counts.
    const std::size_t end = name.find_first_of(":;");
    if (end != std::string::npos) name.resize(end);
    // Unset, empty and a value that begins with a separator all end up as xcb.
    return name.empty() ? "xcb" : name;
}

bool XServerAnswers(const char* display)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    // xcb_connect returns an object even when connecting failed, so the error check decides, and
    // the object is released either way.
    const bool answers = connection && xcb_connection_has_error(connection) == 0;
    if (connection) xcb_disconnect(connection);
    return answers;
}

}  // namespace

bool CanReachDisplay(std::string* reason)
{
    const std::string platform = PlatformName();
    if (platform == "wayland") {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland && *wayland) return true;
        *reason = "no display: QT_QPA_PLATFORM is wayland but WAYLAND_DISPLAY is not set";
        return false;
    }
    if (platform != "xcb") return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        *reason = "no display: DISPLAY is not set (start it from a desktop session, or under xvfb-run)";
        return false;
    }
    if (!XServerAnswers(display)) {
        *reason = std::string("no display: cannot connect to the X server at DISPLAY=") + display;
        return false;
    }
    return true;
}
