/*
 * Runs a dialog modally: DoModal builds and binds the host widget, lets OnInitDialog prepare it,
 * then blocks in a local event loop. OnOK and OnCancel lead to EndDialog, which stores the result,
 * hides the window and quits the loop; DoModal then destroys the widget and returns that result.
 */
#include "platform/mfc/Dialog.h"

#include <QEventLoop>

#include "platform/mfc/HandlerGuard.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/DialogHost.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/MessageBox.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    // A dialog object that goes while its window still exists (a modal run cannot return past its
    // own object) takes the window with it.
    delete GetWidget();
}

INT_PTR CDialog::DoModal()
{
    if (m_pModalLoop || GetWidget()) return -1;
    const DialogTemplateDesc* desc = AfxFindDialogTemplate(m_nIDTemplate);
    if (!desc) return -1;

    QWidget* parent = m_pParentWnd ? m_pParentWnd->GetWidget() : nullptr;
    // The QPointer turns null if a handler destroys the widget, which the checks below and the
    // final delete rely on.
    QPointer<DialogHost> host = new DialogHost(this, *desc, parent);
    host->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    BindWidget(host);
    m_bEnded = false;
    m_nModalResult = -1;

    BOOL focusFirst = FALSE;
    AfxRunGuarded([&] { focusFirst = OnInitDialog(); });
    if (host && focusFirst) host->FocusFirstTabStop();
    // EndDialog may already have run inside OnInitDialog, when there was no loop to quit; m_bEnded
    // then skips showing and looping, and the stored result is returned.
    if (host && !m_bEnded) {
        if (desc->dwStyle & WS_VISIBLE) host->ShowAtTopLeft();
        QEventLoop loop;
        m_pModalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_pModalLoop = nullptr;
    }

    BindWidget(nullptr);
    delete host.data();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    return m_nModalResult;
}

BOOL CDialog::OnInitDialog()
{
    // This first exchange is what binds controls through DDX_Control, so an override must call
    // this version before it uses them.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = true;
    if (QWidget* widget = GetWidget()) widget->hide();
    if (m_pModalLoop) m_pModalLoop->quit();
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint()
{
    CWnd::OnPaint();
}
