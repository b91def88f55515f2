#pragma once
// The platform's 8-bit string: bytes in the process locale's character set (UTF-8 here), as file
// paths and filter names arrive. Comparisons are byte-wise and case-sensitive.

#include <string>

#include "platform/win/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}  // NOLINT: implicit, as the platform's
    CString(const char* text, int length) : m_text(text ? std::string(text, length) : std::string()) {}
    explicit CString(std::string text) : m_text(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    LPCSTR GetString() const { return m_text.c_str(); }
    operator LPCSTR() const { return m_text.c_str(); }  // NOLINT: implicit, as the platform's
    const std::string& str() const { return m_text; }

    // <0, 0 or >0, as strcmp; case-sensitive.
    int Compare(LPCSTR other) const;

    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_text != b.m_text; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

private:
    std::string m_text;
};
