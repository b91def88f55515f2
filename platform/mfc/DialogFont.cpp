/*
 * Turns a template's font description into a Qt font and measures a font for the dialog's base
 * units.
 */
#include "platform/mfc/DialogFont.h"

#include <QApplication>
#include <QFontMetrics>

QFont DialogFontFor(const DialogFontDesc& desc)
{
    const QString typeface = QString::fromLatin1(desc.lpszTypeface ? desc.lpszTypeface : "");
    const bool shellFont = typeface.isEmpty() || typeface == QLatin1String("MS Shell Dlg") ||
                           typeface == QLatin1String("MS Shell Dlg 2");
    // Starting from the application's font keeps its family for shell typefaces and its size when
    // nPointSize is not positive.
    QFont font = QApplication::font();
    if (!shellFont) font.setFamily(typeface);
    if (desc.nPointSize > 0) font.setPointSize(desc.nPointSize);
    // Weight 0 is the platform's "don't care", which means the normal weight; 400 is normal, 700 bold.
    font.setWeight(desc.nWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(desc.bItalic);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int lettersWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Average width of the 52 letters, rounded to nearest: 390 gives 390 / 26 = 15, then (15 + 1)
    // / 2 = 8.
    return {(lettersWidth / 26 + 1) / 2, metrics.height()};
}
