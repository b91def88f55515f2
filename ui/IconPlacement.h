#pragma once
// Where a minimised window draws its icon: centred in the client area, in signed integers with
// the division truncating toward zero, so an icon wider than the area starts left of it.

#include "platform/mfc/MfcTypes.h"

inline CPoint CenteredIconOrigin(const CRect& client, int cxIcon, int cyIcon)
{
    return {(client.Width() - cxIcon + 1) / 2, (client.Height() - cyIcon + 1) / 2};
}
