#pragma once
// What a top-level window's style bits mean for a Qt window.

#include <Qt>

#include "platform/mfc/MfcTypes.h"

// The window flags for `style` and `exStyle`: a taskbar entry of its own for WS_EX_APPWINDOW, a
// title bar for WS_CAPTION, and the window menu with its close, minimise and maximise buttons only
// with WS_SYSMENU, as the platform's caption shows them.
Qt::WindowFlags WindowFlagsForStyle(DWORD style, DWORD exStyle);

// Whether the user may resize the window (WS_THICKFRAME).
inline bool IsResizableStyle(DWORD style)
{
    return (style & WS_THICKFRAME) != 0;
}
