#pragma once
// Conversion between the ANSI code page and UTF-16. CP_ACP is the character set of the process's
// locale as the environment gives it (LC_ALL / LC_CTYPE / LANG); a plain ASCII locale ("C", "POSIX")
// counts as UTF-8, because file names on this system are UTF-8 bytes whatever the locale says.
//
// Both functions follow the platform's contract: a length of -1 means a NUL-terminated input whose
// terminator is converted too and counted in the result; a zero output size asks for the size that
// is needed; the result is the number of units written, or 0 on failure. Input that is not valid in
// its encoding is converted with replacements (U+FFFD one way, '?' the other), never rejected.
//
// Left over by the platform and decided here: when the output buffer is too small, the result is
// 0 as on the platform, but the buffer holds as many whole characters as fit and, for a
// NUL-terminated input, is always NUL-terminated, so that a caller that ignores the result reads
// a cut but well-formed text.

#include "platform/win/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR wide, int wideUnits);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideUnits, LPSTR text, int bytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);
