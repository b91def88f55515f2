#pragma once
// A list box control. With LBS_SORT every added entry takes its place in the order of
// CompareListBoxText, whatever order entries arrive in. Every entry shows its whole text as a
// tooltip, since the control cuts long entries at its edge.

#include <QString>

#include "platform/mfc/Wnd.h"

class CListBox : public CWnd {
public:
    // Removes every entry.
    void ResetContent();
    // Adds `text` (at its sorted place, or at the end without LBS_SORT); returns its index, or
    // LB_ERR when the control does not exist.
    int AddString(LPCSTR text);
    // LB_ERR when the control does not exist.
    int GetCount() const;
    // Copies entry `index` into `text`; returns its length, or LB_ERR for an index out of range.
    int GetText(int index, CString& text) const;
    int GetCurSel() const;
};

// The list box's collation: letters compare without regard to case, every other character by its
// code, so punctuation and digits come before letters ("/home/x.avi" < "Decoder" < "splitter" <
// "Video"). Entries equal but for case fall back to a case-sensitive comparison, so the order never
// depends on arrival. Negative, zero or positive, as strcmp.
int CompareListBoxText(const QString& a, const QString& b);
