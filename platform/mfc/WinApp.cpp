#include "platform/mfc/WinApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <exception>

#include "platform/mfc/HandlerGuard.h"
#include "platform/mfc/Icon.h"
#include "platform/mfc/QtMessageBox.h"
#include "platform/mfc/QtText.h"
#include "platform/mfc/QtTranslations.h"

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

BOOL CWinApp::PreInitInstance(int, char**, int*)
{
    return TRUE;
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

BOOL AfxPreInitInstance(int argc, char** argv, int* pExitCode)
{
    CWinApp* app = AfxGetApp();
    if (!app) return TRUE;
    // No window can tell of a failure yet; the terminal is all there is.
    try {
        return app->PreInitInstance(argc, argv, pExitCode);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "unknown exception\n");
    }
    *pExitCode = 1;
    return FALSE;
}

BOOL CWinApp::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication* loop = QCoreApplication::instance();
    if (!loop) return FALSE;
    QMetaObject::invokeMethod(
        loop,
        [this, message, wParam, lParam] {
            AfxRunGuarded([&] {
                if (const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message, 0, 0)) {
                    if (entry->nSig == AfxSig_vwl) CallHandler(*entry, wParam, lParam);
                }
            });
        },
        Qt::QueuedConnection);
    return TRUE;
}

int AfxWinMain(int argc, char** argv)
{
    // Only the program's name: Qt would take arguments such as "-style" out of the command line,
    // even a file of that name given after "--".
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication qtApp(qtArgc, argv);
    // Made after the application, so that it leaves the application before the application goes.
    QTranslator qtTexts;
    AfxLoadQtTranslations(qtTexts, QLocale::system());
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
