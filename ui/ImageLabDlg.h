#pragma once
// The main dialog: the controls of every command, the routing of their clicks, and the
// application icon, drawn by the dialog itself while it is minimised.

#include "platform/mfc/Afx.h"
#include "res/Resource.h"

class CImageLabDlg : public CDialog {
public:
    explicit CImageLabDlg(CWnd* pParent = nullptr);
    ~CImageLabDlg() override;

    enum { IDD = IDD_MAIN_DIALOG };

    // The list of filter names; the open command fills it after a clip.
    CListBox& FilterList() { return m_listFilters; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBnClickedOpenImage();
    void OnBnClickedErosion();
    void OnBnClickedScanWhiten();
    void OnBnClickedEdges();
    void OnLbnSelchangeFilterList();

    DECLARE_MESSAGE_MAP()

private:
    CListBox m_listFilters;
    HICON m_hIcon;
};
