#include "platform/mfc/WinApp.h"

#include <QApplication>
#include <QFileInfo>

#include "platform/mfc/Barrier.h"
#include "platform/mfc/Icon.h"
#include "platform/mfc/QtMessageBox.h"
#include "platform/mfc/QtText.h"

namespace {

CWinApp* g_pApp = nullptr;

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) : m_strAppName(lpszAppName)
{
    if (lpszAppName) m_pszAppName = m_strAppName.GetString();
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    if (g_pApp == this) g_pApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    QApplication::exec();
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return 0;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return AfxLoadIconResource(nIDResource);
}

void CWinApp::OnHelp()
{
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_strRegistryKey = CString(lpszRegistryKey);
    m_pszRegistryKey = m_strRegistryKey.GetString();
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

void InitCommonControls()
{
}

void AfxEnableControlContainer()
{
}

int AfxWinMain(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    AfxInstallQtMessageBoxes();
    // The program's loops end only when its own code ends them; closing the last image window
    // must not end a dialog's run behind its back.
    QApplication::setQuitOnLastWindowClosed(false);
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    if (!app->m_pszAppName) {
        app->m_strAppName = FromQString(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName());
        app->m_pszAppName = app->m_strAppName.GetString();
    }
    QApplication::setApplicationName(ToQString(app->m_pszAppName));

    int exitCode = 0;
    BOOL run = FALSE;
    AfxRunGuarded([&] { run = app->InitInstance(); });
    if (run) {
        AfxRunGuarded([&] { exitCode = app->Run(); });
    } else {
        AfxRunGuarded([&] { exitCode = app->ExitInstance(); });
    }
    return exitCode;
}
