#include "platform/mfc/WindowStyle.h"

Qt::WindowFlags WindowFlagsForStyle(DWORD style, DWORD exStyle)
{
    // Qt::Window is a main window of the application, which taskbars list; Qt::Dialog is not
    // listed when it has an owner.
    Qt::WindowFlags flags = (exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
    if ((style & WS_CAPTION) != WS_CAPTION) return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}
