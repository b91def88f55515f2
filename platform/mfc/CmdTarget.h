#pragma once
// The root of every class that receives messages through a message map.

#include "platform/mfc/MessageMap.h"

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Routes a command (WM_COMMAND with `code` and control `id`) through the message map. Returns
    // false when no entry takes it.
    virtual BOOL OnCmdMsg(UINT id, UINT code);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // Calls the handler of `entry` on this object with the message's parameters where its
    // signature takes them; the result of a handler that returns one.
    LRESULT CallHandler(const AFX_MSGMAP_ENTRY& entry, WPARAM wParam = 0, LPARAM lParam = 0);
};
