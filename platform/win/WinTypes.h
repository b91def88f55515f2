#pragma once
// The plain value types of the platform's C interfaces, sized as the system expects them.

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using LPCSTR = const char*;
using LPSTR = char*;
using WCHAR = char16_t;  // UTF-16 code unit
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;
using HRESULT = std::int32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Window handles are opaque here; the system only ever passes a null owner.
struct HWND__;
using HWND = HWND__*;
