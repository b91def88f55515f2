#pragma once
// Static message maps. Each class that handles messages owns one table of entries (message,
// notification code, control id, handler) and a link to its base class's map; a message goes to
// the first matching entry found walking from the most derived map towards the root. Handlers are
// plain member functions without arguments; the signature tag says how to call one.

#include "platform/mfc/MfcTypes.h"

class CCmdTarget;

using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_CURSOR = HCURSOR (CCmdTarget::*)();
using AFX_PMSG_MESSAGE = LRESULT (CCmdTarget::*)(WPARAM, LPARAM);
using AFX_PMSG_DROP = void (CCmdTarget::*)(HDROP);
using AFX_PMSG_THREAD = void (CCmdTarget::*)(WPARAM, LPARAM);

enum AfxSig : UINT {
    AfxSig_end = 0,  // marks the end of a table
    AfxSig_vv,       // void Handler()
    AfxSig_hv,       // HCURSOR Handler()
    AfxSig_lwl,      // LRESULT Handler(WPARAM, LPARAM)
    AfxSig_vD,       // void Handler(HDROP)
    AfxSig_vwl,      // void Handler(WPARAM, LPARAM)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    AfxSig nSig;
    AFX_PMSG pfn;                // AfxSig_vv
    AFX_PMSG_CURSOR pfnCursor;   // AfxSig_hv
    AFX_PMSG_MESSAGE pfnMessage; // AfxSig_lwl
    AFX_PMSG_DROP pfnDrop;       // AfxSig_vD
    AFX_PMSG_THREAD pfnThread;   // AfxSig_vwl
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Finds the entry for (message, code, id), searching `map` and then its bases; null when none.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const AFX_MSGMAP* GetThisMessageMap();               \
    const AFX_MSGMAP* GetMessageMap() const override;           \
                                                                \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                        \
            {0, 0, 0, AfxSig_end, nullptr, nullptr, nullptr, nullptr, nullptr}            \
        };                                                                       \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
        return &map;                                                             \
    }

// Handlers are given as in `ON_BN_CLICKED(IDC_X, &CMyDlg::OnBnClickedX)`. They are stored as
// pointers to members of CCmdTarget; the static_cast checks that the handler belongs to a class
// derived from it and has the signature of its tag.
#define AFX_VV_HANDLER(fn) static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(fn))

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, static_cast<UINT>(id), AfxSig_vv, AFX_VV_HANDLER(memberFxn), nullptr, nullptr, nullptr, nullptr},
#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), AfxSig_vv, AFX_VV_HANDLER(memberFxn), nullptr, nullptr, nullptr, nullptr},
#define ON_LBN_SELCHANGE(id, memberFxn) \
    {WM_COMMAND, LBN_SELCHANGE, static_cast<UINT>(id), AfxSig_vv, AFX_VV_HANDLER(memberFxn), nullptr, nullptr, nullptr, nullptr},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, AfxSig_vv, AFX_VV_HANDLER(&ThisClass::OnPaint), nullptr, nullptr, nullptr, nullptr},
#define ON_WM_QUERYDRAGICON()                                                  \
    {WM_QUERYDRAGICON, 0, 0, AfxSig_hv, nullptr,                               \
     static_cast<AFX_PMSG_CURSOR>(static_cast<HCURSOR (ThisClass::*)()>(&ThisClass::OnQueryDragIcon)), nullptr, nullptr, nullptr},
// A message of the program's own (WM_APP and up), sent or posted to the window.
#define ON_MESSAGE(message, memberFxn)                                                          \
    {static_cast<UINT>(message), 0, 0, AfxSig_lwl, nullptr, nullptr,                           \
     static_cast<AFX_PMSG_MESSAGE>(static_cast<LRESULT (ThisClass::*)(WPARAM, LPARAM)>(memberFxn)), nullptr, nullptr},
// Files dropped on a window that accepts them (CWnd::DragAcceptFiles); the handler owns the HDROP
// and releases it with DragFinish.
#define ON_WM_DROPFILES()                                                      \
    {WM_DROPFILES, 0, 0, AfxSig_vD, nullptr, nullptr, nullptr,                 \
     static_cast<AFX_PMSG_DROP>(static_cast<void (ThisClass::*)(HDROP)>(&ThisClass::OnDropFiles)), nullptr},
// A message posted to the application with CWinApp::PostThreadMessage, handled once the event loop
// runs (a dialog's modal loop included).
#define ON_THREAD_MESSAGE(message, memberFxn)                                                  \
    {static_cast<UINT>(message), 0, 0, AfxSig_vwl, nullptr, nullptr, nullptr, nullptr,        \
     static_cast<AFX_PMSG_THREAD>(static_cast<void (ThisClass::*)(WPARAM, LPARAM)>(memberFxn))},
