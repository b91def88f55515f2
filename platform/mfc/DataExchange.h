#pragma once
// Data exchange between a dialog's controls and its members.

#include "platform/mfc/MfcTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds `rControl` to the dialog's control `nIDC` on the first exchange; later exchanges find it
// bound and leave it so. A missing control leaves `rControl` unbound.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
