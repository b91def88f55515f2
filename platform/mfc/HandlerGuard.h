#pragma once
// The last guard between the window system and the system's handlers: whatever a handler throws
// stops at this line, is shown to the user, and the program goes on.

#include <functional>

#include "platform/mfc/MfcTypes.h"

class CWnd;

// Sends the message to `target`; 0 when a handler threw.
LRESULT AfxSendGuarded(CWnd* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept;

// Runs `work`; false when it threw.
bool AfxRunGuarded(const std::function<void()>& work) noexcept;
