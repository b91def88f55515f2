#pragma once
// The application object: reads the command line, prepares the platform, runs the main dialog
// (which opens the file given on the command line once it is shown), and ends the program when
// the dialog ends.

#include "platform/mfc/Afx.h"

class CImageLabApp : public CWinApp {
public:
    CImageLabApp();
    ~CImageLabApp() override;

    // Answers --help, --version and a wrong command line; keeps the file to open, if one is given.
    BOOL PreInitInstance(int argc, char** argv, int* pExitCode) override;
    BOOL InitInstance() override;

private:
    // Once the dialog's loop runs: the image-codec and media modules load in the background.
    void OnLoadModules(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};

// The registry key that the application names; nothing is kept under it.
inline constexpr const char* kRegistryKey =
    "Applicazioni locali generate tramite la Creazione guidata di applicazioni locali";
