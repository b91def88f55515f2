#pragma once
// MessageBoxA and the presenter behind it. This layer draws no window: a program with a user
// interface installs the presenter that shows real boxes (the dialog layer's, at the program's
// start), and tests put a recorder in its place. Without one, the default presenter writes the
// caption and the text to the standard error stream and answers IDOK at once.

#include "platform/win/WinTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONWARNING = 0x00000030;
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
