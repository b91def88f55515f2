#pragma once
// The main dialog: the controls of every command, the routing of their clicks, and the
// application icon, drawn by the dialog itself while it is minimised.

#include <functional>
#include <utility>

#include "platform/mfc/Afx.h"
#include "res/Resource.h"

// Posted by the dialog to itself when a file given on the command line is to be opened.
constexpr UINT WM_OPEN_GIVEN_FILE = WM_APP + 1;

class CImageLabDlg : public CDialog {
public:
    explicit CImageLabDlg(CWnd* pParent = nullptr);
    ~CImageLabDlg() override;

    enum { IDD = IDD_MAIN_DIALOG };

    // The list of filter names; the open command fills it after a clip.
    CListBox& FilterList() { return m_listFilters; }

    // Opens `path` (absolute) once the dialog is shown, as if it had been chosen in the file box;
    // `then`, when given, runs once that opening is over, whatever came of it.
    void OpenOnceShown(const CString& path, std::function<void()> then = nullptr)
    {
        m_strFileToOpen = path;
        m_afterGivenFile = std::move(then);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBnClickedOpenImage();
    LRESULT OnOpenGivenFile(WPARAM wParam, LPARAM lParam);
    void OnDropFiles(HDROP hDropInfo);
    void OnBnClickedErosion();
    void OnBnClickedScanWhiten();
    void OnBnClickedEdges();
    void OnLbnSelchangeFilterList();

    DECLARE_MESSAGE_MAP()

private:
    // What the open command does once a file is chosen: the current objects go, and the file
    // becomes a processor or, for the extension "avi" exactly, a player whose filters are listed.
    void OpenChosenFile(const CString& path, const CString& extension);
    // A file that comes from outside the file box (command line, drop): the box's rule that only
    // an existing file is taken applies first, then the same road.
    void OpenGivenFile(const CString& path);

    CListBox m_listFilters;
    HICON m_hIcon;
    CString m_strFileToOpen;
    std::function<void()> m_afterGivenFile;
};
