#include "platform/mfc/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool AfxLoadQtTranslations(QTranslator& translator, const QLocale& locale)
{
    // Qt's texts are written in English: nothing to look for. Debian's English file holds no
    // text anyway.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C) return false;
    // Tries the locale's languages in the user's order ("it_IT", then "it") and reads only the
    // first file found; a file is mapped, not parsed, so the start-up pays a few stats and an mmap.
    if (!translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}
