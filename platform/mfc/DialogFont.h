#pragma once
// The font of a dialog template, and the base units that turn the template's dialog units into
// pixels.

#include <QFont>

#include "platform/mfc/DialogTemplate.h"

// The template's typeface at its point size. "MS Shell Dlg" and "MS Shell Dlg 2" are the
// platform's names for "the desktop's dialog font", so they become the desktop's default family.
QFont DialogFontFor(const DialogFontDesc& desc);

// As the platform measures them: the average width of the 52 Latin letters, rounded, and the
// font's full character height (ascent plus descent). Qt sizes fonts in logical pixels, so both
// follow the screen's scale.
DialogBaseUnits BaseUnitsOf(const QFont& font);
