#pragma once
// The application object: prepares the platform, runs the main dialog, and ends the program when
// the dialog ends.

#include "platform/mfc/Afx.h"

class CImageLabApp : public CWinApp {
public:
    CImageLabApp();
    ~CImageLabApp() override;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

// The registry key that the application names; nothing is kept under it.
inline constexpr const char* kRegistryKey =
    "Applicazioni locali generate tramite la Creazione guidata di applicazioni locali";
