// The process's entry. The application object is a static object of the program; this only
// checks that there is a screen to show it on, and hands over to the platform's entry code.

#include <cstdio>
#include <string>

#include "platform/mfc/DisplayCheck.h"
#include "platform/mfc/WinApp.h"

int main(int argc, char** argv)
{
    std::string reason;
    if (!CanReachDisplay(&reason)) {
        std::fprintf(stderr, "morvane: %s\n", reason.c_str());
        return 2;
    }
    return AfxWinMain(argc, argv);
}
