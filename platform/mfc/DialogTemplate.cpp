/*
 * Keeps the registered dialog templates in one list for the whole process, finds them by id, and
 * converts dialog units to pixels.
 */
#include "platform/mfc/DialogTemplate.h"

#include <vector>

namespace {

std::vector<const DialogTemplateDesc*>& Registry()
{
    // Created on first use, so registration also works from static initialisers, whatever their
    // order.
    static std::vector<const DialogTemplateDesc*> templates;
    return templates;
}

}  // namespace

void AfxRegisterDialogTemplate(const DialogTemplateDesc* desc)
{
    if (desc) Registry().push_back(desc);
}

const DialogTemplateDesc* AfxFindDialogTemplate(UINT id)
{
    for (const DialogTemplateDesc* desc : Registry()) {
        if (desc->nID == id) return desc;
    }
    return nullptr;
}

PixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, DialogBaseUnits units)
{
    // With units of 6 by 13, cx 50 gives 50*6/4 = 75 and cy 14 gives 14*13/8 = 22.75, rounded to
    // 23.
    return {MulDiv(x, units.cxChar, 4), MulDiv(y, units.cyChar, 8), MulDiv(cx, units.cxChar, 4),
            MulDiv(cy, units.cyChar, 8)};
}
