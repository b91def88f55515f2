#pragma once
// The application object. Exactly one exists, a static object of the program made before entry;
// the entry code (AfxWinMain) creates the QApplication, then runs InitInstance and, when that
// returns true, the application's own event loop, and finally ExitInstance.

#include "platform/mfc/Wnd.h"

class CWinApp : public CCmdTarget {
public:
    // A null name makes the platform take the program's file name.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Runs first, before the display is looked for or anything of the window system exists: a
    // command line that needs no window (help, version, a mistake) is answered here. Returns FALSE
    // to end the process at once with *pExitCode. `argv` holds `argc` arguments, the program first.
    virtual BOOL PreInitInstance(int argc, char** argv, int* pExitCode);
    virtual BOOL InitInstance();
    // Runs the application's event loop until it quits; returns ExitInstance's result.
    virtual int Run();
    virtual int ExitInstance();

    // The icon resource `nIDResource` at the platform's standard size, shared, or null.
    HICON LoadIcon(UINT nIDResource) const;

    // Posts `message` to the application's own thread: its ON_THREAD_MESSAGE entry takes it once
    // the event loop runs (a dialog's modal loop included), after what was posted before it.
    // FALSE when there is no event loop to post to yet (before AfxWinMain made it). A handler's
    // exception stops at the platform's guard.
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The platform's handler of the help command. The program ships no help file, so there is
    // nothing to open.
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;

protected:
    // Names the key under which the application's settings would be kept. Nothing is read or
    // written, here or later: the program keeps no settings.
    void SetRegistryKey(LPCSTR lpszRegistryKey);

    DECLARE_MESSAGE_MAP()

private:
    friend int AfxWinMain(int argc, char** argv);
    CString m_strAppName;
    CString m_strRegistryKey;
};

// The application object, or null before it is constructed and after it is destroyed.
CWinApp* AfxGetApp();

// Neither has anything to prepare on Qt: the common controls are ordinary widgets, and no dialog
// of the program hosts ActiveX controls.
void InitCommonControls();
void AfxEnableControlContainer();

// The application object's answer to the command line (CWinApp::PreInitInstance); FALSE ends the
// process with *pExitCode.
BOOL AfxPreInitInstance(int argc, char** argv, int* pExitCode);

// The platform's entry: creates the QApplication and runs the application object. Returns the
// process's exit code. The command line is the program's: the window system's own options are not
// taken from it (the environment sets them, e.g. QT_QPA_PLATFORM).
int AfxWinMain(int argc, char** argv);
