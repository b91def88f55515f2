// The process's entry. The application object is a static object of the program; this lets it
// answer a command line that needs no window, checks that there is a screen to show it on, keeps
// freed image memory for reuse, and hands over to the platform's entry code.

#include <cstdio>
#include <string>

#include "platform/cv/ImageMemory.h"
#include "platform/mfc/DisplayCheck.h"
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
    return AfxWinMain(argc, argv);
}
