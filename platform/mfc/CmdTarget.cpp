/*
 * Finds a message's handler by walking the message maps from the most derived class to its bases,
 * then calls it through the member pointer that the entry's signature tag selects. OnCmdMsg joins
 * both steps for commands.
 */
#include "platform/mfc/CmdTarget.h"

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id)
{
    // Derived maps come first, so a derived entry hides its base's entry for the same message,
    // code and id; within one map the first match wins.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->nSig != AfxSig_end; ++entry) {
            if (entry->nMessage == message && entry->nCode == code && entry->nID == id) return entry;
        }
    }
    return nullptr;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig_end, nullptr, nullptr, nullptr, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code)
{
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), WM_COMMAND, code, id);
    if (!entry) return FALSE;
    CallHandler(*entry);
    return TRUE;
}

LRESULT CCmdTarget::CallHandler(const AFX_MSGMAP_ENTRY& entry, WPARAM wParam, LPARAM lParam)
{
    // The tag must agree with the pointer the entry filled in, since the cases call through
    // different ones.
    switch (entry.nSig) {
    case AfxSig_vv:
        (this->*entry.pfn)();
        return 0;
    case AfxSig_hv:
        return reinterpret_cast<LRESULT>((this->*entry.pfnCursor)());
    case AfxSig_lwl:
        return (this->*entry.pfnMessage)(wParam, lParam);
    case AfxSig_vD:
        (this->*entry.pfnDrop)(reinterpret_cast<HDROP>(wParam));
        return 0;
    case AfxSig_vwl:
        (this->*entry.pfnThread)(wParam, lParam);
        return 0;
    case AfxSig_end:
        break;
    }
    return 0;
}
