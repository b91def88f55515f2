#pragma once
// Qt's own texts (the file box's buttons and labels, the standard buttons of message boxes, the
// context menus of text fields) in the user's language, from Qt's translations as the system
// installs them (Debian's qttranslations5-l10n). The program's own texts are not Qt's and stay as
// the program gives them.

class QLocale;
class QTranslator;

// Loads into `translator` the one file of Qt's base texts for `locale`'s languages, the first of
// them that has one, and installs it in the application. Returns false, installing nothing, when
// no language of the locale has a translation (English needs none) or the file cannot be read.
bool AfxLoadQtTranslations(QTranslator& translator, const QLocale& locale);
