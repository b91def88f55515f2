#pragma once
// What an image window needs to know of the screen around it before it first appears: the dialog
// the user works in, the frame the window manager puts around windows, and the room on the screen.
// Found through Qt's own lists of windows and screens; the program tells this layer nothing.

#include <QMargins>
#include <QRect>
#include <QVector>

class QWidget;

// The dialog the user works in: the active window when it is a dialog, else the first visible
// top-level dialog. Message boxes, file boxes and `except` do not count. Null when there is none.
QWidget* FindWorkingDialog(const QWidget* except);

// Where the controls of `dialog` (its buttons, lists, labels: the widgets laid on it) lie on the
// screen: what a window placed over the dialog should hide as little of as it can.
QVector<QRect> ControlsOnScreen(const QWidget* dialog);

// The window manager's frame around `window`'s area: its own once it has one on the screen, else
// that of `example` (a window already framed), else none.
QMargins FrameMargins(const QWidget* window, const QWidget* example);

// The screen's area that windows may take (less panels and docks), of the screen `near` is on, or
// the primary screen. Empty when there is no screen.
QRect AvailableArea(const QWidget* near);
