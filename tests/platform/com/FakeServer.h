#pragma once
// What the fake in-process server (FakeServerModule.cpp) serves.

#include "platform/com/ComTypes.h"

inline constexpr CLSID CLSID_ServedByModule = {0x7a3c1e20, 0x4444, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr GUID CATEGORY_ServedByModule = {0x7a3c1e20, 0x5555, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
