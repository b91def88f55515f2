#pragma once
// Dialog templates as data: what an extended dialog template holds, kept as constant tables that
// the resource module of the program registers by id. Positions and sizes are in dialog units.

#include "platform/mfc/MfcTypes.h"

#include <cstddef>

struct DialogFontDesc {
    int nPointSize;
    LPCSTR lpszTypeface;
    int nWeight;
    bool bItalic;
    int nCharSet;
};

struct DialogItemDesc {
    UINT nID;
    LPCSTR lpszClass;  // "BUTTON", "LISTBOX"
    LPCSTR lpszText;
    short x, y, cx, cy;
    DWORD dwStyle;
    DWORD dwExStyle;
    DWORD dwHelpID;
};

struct DialogTemplateDesc {
    UINT nID;
    short x, y, cx, cy;
    DWORD dwStyle;
    DWORD dwExStyle;
    DWORD dwHelpID;
    LPCSTR lpszCaption;
    DialogFontDesc font;
    WORD wLanguage;
    const DialogItemDesc* pItems;  // in template order, which is also the tab order
    std::size_t nItems;
};

// Makes `desc` findable by its id for the rest of the process. `desc` must outlive the process's
// use of it (the resource tables are static constants).
void AfxRegisterDialogTemplate(const DialogTemplateDesc* desc);
// The registered template with `id`, or null.
const DialogTemplateDesc* AfxFindDialogTemplate(UINT id);

// The dialog base units: the average character width and the character height of a dialog's font,
// in pixels. One horizontal dialog unit is a quarter of the width, one vertical unit an eighth of
// the height.
struct DialogBaseUnits {
    int cxChar;
    int cyChar;
};

// A rectangle given in dialog units as (x, y, width, height), mapped to pixels the way the platform
// maps templates: each value on its own, rounded to the nearest pixel.
struct PixelRect {
    int x, y, width, height;
    friend bool operator==(const PixelRect& a, const PixelRect& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};
PixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, DialogBaseUnits units);
