/*
 * Compares bytes up to the first NUL; null counts as empty.
 */
#include "platform/win/CString.h"

#include <cstring>

int CString::Compare(LPCSTR other) const
{
    return std::strcmp(m_text.c_str(), other ? other : "");
}
