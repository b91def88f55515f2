#pragma once
// MessageBoxA and the presenter behind it. By default a box is a real message box with no owner:
// other windows of the program stay usable while it is open, and the call returns once the user
// has closed it. Tests put a recorder in place of the presenter.

#include "platform/win/WinTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows the box and returns the id of the button that closed it.
    virtual int Present(HWND owner, LPCSTR text, LPCSTR caption, UINT type) = 0;
};

// Puts `presenter` in charge (null restores the default) and returns the one it replaces. The
// caller keeps ownership of its presenter.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
