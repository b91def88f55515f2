#pragma once
// Whether the window system that Qt will use can be reached, asked before the QApplication exists:
// Qt ends the process with an abort when it cannot open its platform.

#include <string>

// True when Qt's platform needs no display (QT_QPA_PLATFORM names offscreen, minimal, vnc...) or
// its display answers. Otherwise false, with one line for the user in `reason`.
bool CanReachDisplay(std::string* reason);
