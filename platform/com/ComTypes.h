#pragma once
// Result codes and identifiers of the component object model, as callers test them: a result is
// a failure exactly when it is negative, and a success may still carry information (S_FALSE).

#include <cstdint>
#include <cstring>

#include "platform/win/WinTypes.h"

using LONGLONG = std::int64_t;
using LONG_PTR = std::intptr_t;

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool operator==(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(REFGUID a, REFGUID b) { return !(a == b); }
inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT MakeFailure(std::uint32_t code) { return static_cast<HRESULT>(code); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeFailure(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeFailure(0x80004002);
constexpr HRESULT E_POINTER = MakeFailure(0x80004003);
constexpr HRESULT E_ABORT = MakeFailure(0x80004004);
constexpr HRESULT E_FAIL = MakeFailure(0x80004005);
constexpr HRESULT E_UNEXPECTED = MakeFailure(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = MakeFailure(0x8007000E);
constexpr HRESULT E_ACCESSDENIED = MakeFailure(0x80070005);
constexpr HRESULT E_INVALIDARG = MakeFailure(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeFailure(0x80040110);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeFailure(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeFailure(0x800401F0);
constexpr HRESULT HRESULT_FILE_NOT_FOUND = MakeFailure(0x80070002);

// Class contexts of CoCreateInstance; a class answers only the contexts it was registered for.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
