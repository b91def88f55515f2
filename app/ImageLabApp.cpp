#include "app/ImageLabApp.h"

#include "platform/cv/ImageCodecs.h"
#include "ui/CurrentObjects.h"
#include "ui/ImageLabDlg.h"

BEGIN_MESSAGE_MAP(CImageLabApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CImageLabApp::CImageLabApp() : CWinApp(nullptr)
{
}

CImageLabApp::~CImageLabApp() = default;

BOOL CImageLabApp::InitInstance()
{
    InitCommonControls();
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(kRegistryKey);
    // The image decoders are loaded while the user looks at the dialog, not before it appears.
    StartLoadingImageDecoder();

    {
        CImageLabDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
    }
    // What the last commands left current goes with the dialog, while the window system is still
    // there to take the image and video windows down in order.
    ReleaseEverythingShown();
    return FALSE;
}
