#pragma once
// What the layer records on a widget: the control id, the window style from the template, and the
// CWnd object bound to it. Kept as dynamic properties so any widget, also one the layer did not
// make, can carry them.

#include <QWidget>

#include "platform/mfc/MfcTypes.h"

class CWnd;

namespace mfc {

inline const char* const kIdProperty = "morvane.ctrlId";
inline const char* const kStyleProperty = "morvane.style";
inline const char* const kWndProperty = "morvane.wnd";

inline QWidget* WidgetOf(HWND hWnd) { return reinterpret_cast<QWidget*>(hWnd); }
inline HWND HandleOf(QWidget* widget) { return reinterpret_cast<HWND>(widget); }

}  // namespace mfc
