// The process's entry. The application object is a static object of the program; this lets it
// answer a command line that needs no window, checks that there is a screen to show it on, keeps
// freed image memory for reuse, and hands over to the platform's entry code.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cv/memory/ImageMemory.h"
#include "platform/start/DisplayCheck.h"
#include "platform/mfc/WinApp.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (!AfxPreInitInstance(argc, argv, &exitCode)) return exitCode;
    std::string reason;
    if (!CanReachDisplay(&reason)) {
        std::fprintf(stderr, "morvane: %s\n", reason.c_str());
        return 2;
    }
    KeepImageMemoryForReuse();
    // Both X connections (Qt's and the video window's) are sockets. Written to after the server
    // has gone, a socket raises SIGPIPE, which would end the process silently (status 141) before
    // either library could see the broken connection and end it with its one line; ignored, the
    // write fails with EPIPE and the loss takes that road.
    std::signal(SIGPIPE, SIG_IGN);
    // Everything Qt shows here is painted by its raster engine; the video window's renderer loads
    // OpenGL itself when it picks it. Left to itself, Qt's X11 platform loads its GLX integration
    // at start and with it the OpenGL driver (tens of megabytes and milliseconds on a GPU's driver
    // as on a software one), for nothing. A user's own choice stands.
    setenv("QT_XCB_GL_INTEGRATION", "none", 0);
    return AfxWinMain(argc, argv);
}
