#pragma once
// Modal dialogs built from a registered template. DoModal makes the window and its controls,
// delivers the first data exchange through OnInitDialog, shows the window and runs a modal loop
// until EndDialog; then it destroys the window and returns the result.
//
// The loop blocks only the caller and the dialog's parent (disabled for the time of the run): a
// dialog without parent leaves the program's other windows, such as image windows or message
// boxes without owner, usable, as the platform does.

#include <QPointer>

#include "platform/mfc/Wnd.h"

class CDataExchange;
#include <QEventLoop>

using INT_PTR = std::intptr_t;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or whatever EndDialog was given; -1 when the template is missing or a modal
    // run of this dialog is already going on.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    // Ends the modal run with `nResult`; the window disappears at once.
    void EndDialog(int nResult);
    // Moves data between the controls and the members (true: controls to members).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    void OnPaint();

    UINT m_nIDHelp;

    DECLARE_MESSAGE_MAP()

private:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    QPointer<QEventLoop> m_pModalLoop;
    bool m_bEnded = false;
    int m_nModalResult = -1;
};
