#pragma once
// Handles, message and style constants, and the small geometry types of the dialog layer. Handles
// are opaque: only the layer itself knows what stands behind one.

#include "platform/win/WinTypes.h"

#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WORD = std::uint16_t;

struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;  // the platform uses the same object for both
struct HDC__;
using HDC = HDC__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
// The files of one drop, as WM_DROPFILES hands them over; DragQueryFile reads it, DragFinish frees it.
struct HDROP__;
using HDROP = HDROP__*;

constexpr WORD LOWORD(WPARAM value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(WPARAM value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// Messages the layer delivers.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_DROPFILES = 0x0233;
// The first message number a program may give a meaning of its own.
constexpr UINT WM_APP = 0x8000;

// Notification codes carried in the high word of WM_COMMAND's first parameter.
constexpr UINT BN_CLICKED = 0;
constexpr UINT LBN_SELCHANGE = 1;

constexpr UINT ID_HELP = 0xE146;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD DS_SETFONT = 0x00000040;
constexpr DWORD DS_FIXEDSYS = 0x00000008;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_TYPEMASK = 0x0000000F;

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;

constexpr int LB_ERR = -1;

constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;

struct CPoint {
    int x = 0;
    int y = 0;
};

struct CRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// a * b / c rounded to the nearest integer, halves away from zero, as the platform's MulDiv; -1
// when c is 0.
int MulDiv(int a, int b, int c);

// The platform's fixed system sizes. The layer works in logical pixels, so these do not grow with
// the screen's scale: the window system scales them together with everything else.
int GetSystemMetrics(int index);
