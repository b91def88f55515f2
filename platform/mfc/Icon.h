#pragma once
// Icons. An HICON names an icon that the layer loaded from the program's resources; such icons are
// shared, live as long as the application object of Qt, and are never destroyed by their users.

#include <QIcon>

#include "platform/mfc/MfcTypes.h"

struct HICON__ {
    QIcon icon;
};

inline QIcon IconOf(HICON hIcon)
{
    return hIcon ? hIcon->icon : QIcon();
}

// The icon group `id` of the program's resources (the Qt resource ":/morvane/icon/<id>", an .ico
// file), or null when there is none or no QApplication exists. Each size of the group is taken
// from its deepest image.
HICON AfxLoadIconResource(UINT id);
