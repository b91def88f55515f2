#pragma once
// The file box. Its settings live in the record that GetOFN() returns, as the platform keeps them;
// DoModal shows the box (modal to its owner, by default the application's main window) and, on
// IDOK, the chosen file is available through GetPathName and GetFileExt.

#include "platform/mfc/Dialog.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    LPCSTR lpstrFilter = nullptr;  // "description|patterns|...||", as given to the constructor
    DWORD nFilterIndex = 1;        // 1-based choice in force when the box opens
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;   // null: the box's own title
    DWORD Flags = 0;
    LPCSTR lpstrDefExt = nullptr;  // without period
};

class CFileDialog : public CWnd {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);

    OPENFILENAME& GetOFN() { return m_ofn; }
    const OPENFILENAME& GetOFN() const { return m_ofn; }

    // IDOK when the user chose a file, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    CString GetPathName() const { return m_strPathName; }
    CString GetFileName() const;
    CString GetFileExt() const;

private:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CWnd* m_pParentWnd;
    OPENFILENAME m_ofn;
    CString m_strPathName;
};
