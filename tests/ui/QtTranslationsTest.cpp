// Qt's own texts in the user's language: the program's file box under the locale of the test run
// (Italian, set by CTest), under another language, and under English, which loads nothing. The
// program's own texts stay as they are in every language.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include "platform/mfc/QtTranslations.h"
#include "tests/ui/DialogDriver.h"
#include "ui/ImageLabDlg.h"

namespace {

// Holds what one run of the file box showed, and also serves as a row's expected texts. A widget
// that isn't found leaves its field empty, so it ends in a failed comparison instead of a null
// dereference.
struct FileBoxTexts {
    QString title, accept, cancel, lookIn, fileName, fileType;
    QStringList choices;
};

// Opens the program's file box with "Apri Immagine", reads it and cancels it.
FileBoxTexts ReadTheFileBox()
{
    FileBoxTexts texts;
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        // The handler is set before the click that brings the box up. It fills `texts` by
        // reference, so the result is complete once RunDialog returns.
        AnswerNextFileBox([&](FileBox& box) {
            texts.title = box.windowTitle();
            auto* buttons = box.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (buttons) {
                for (QAbstractButton* button : buttons->buttons()) {
                    // Buttons are told apart by role, because their text is the very thing that
                    // changes with the language.
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) texts.accept = button->text();
                    if (buttons->buttonRole(button) == QDialogButtonBox::RejectRole) texts.cancel = button->text();
                }
            }
            const auto label = [&box](const char* name) {
                auto* found = box.findChild<QLabel*>(QString::fromLatin1(name));
                return found ? found->text() : QString();
            };
            texts.lookIn = label("lookInLabel");
            texts.fileName = label("fileNameLabel");
            texts.fileType = label("fileTypeLabel");
            if (auto* combo = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < combo->count(); ++i) texts.choices.append(combo->itemText(i));
            }
            // Escape leaves the box without choosing a file, so no image or clip is opened between
            // two cases.
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        Click(host, IDC_OPEN_IMAGE);
    });
    return texts;
}

TEST(QtTranslations, TheFileBoxSpeaksTheUsersLanguageAndTheProgramsTextsStay)
{
    // The first row takes the system locale and expects Italian texts, so under another locale its
    // failures would say nothing about the translations.
    ASSERT_EQ(QLocale::system().language(), QLocale::Italian) << "the test runs under LANG=it_IT.UTF-8";
    // The expected texts are those of Debian's qtbase_<language>.qm.
    const struct {
        const char* what;
        QLocale locale;
        bool loaded;
        // Title and choices stay empty in every row: the loop compares them with fixed literals,
        // since they are the same in each language.
        FileBoxTexts texts;
    } cases[] = {
        {"the user's locale", QLocale::system(), true,
         {{}, "&Apri", "Annulla", "Cerca in:", "&Nome del file:", "File di tipo:", {}}},
        {"German", QLocale(QLocale::German, QLocale::Germany), true,
         {{}, "&Öffnen", "Abbrechen", "Suchen in:", "Datei&name:", "Dateien des Typs:", {}}},
        {"English", QLocale(QLocale::English, QLocale::UnitedKingdom), false,
         {{}, "&Open", "Cancel", "Look in:", "File &name:", "Files of type:", {}}},
    };
    for (const auto& c : cases) {
        // One translator per case, alive while the box is read. Its destructor takes it out of the
        // application, so German texts can't linger into the English case.
        QTranslator translator;
        EXPECT_EQ(AfxLoadQtTranslations(translator, c.locale), c.loaded) << c.what;
        const FileBoxTexts shown = ReadTheFileBox();
        EXPECT_EQ(shown.accept, c.texts.accept) << c.what;
        EXPECT_EQ(shown.cancel, c.texts.cancel) << c.what;
        EXPECT_EQ(shown.lookIn, c.texts.lookIn) << c.what;
        EXPECT_EQ(shown.fileName, c.texts.fileName) << c.what;
        EXPECT_EQ(shown.fileType, c.texts.fileType) << c.what;
        EXPECT_EQ(shown.title, "Open Image") << c.what;
        EXPECT_EQ(shown.choices, (QStringList{"image files (*.bmp; *.jpg) ", "AVI files (*.avi) ", "All Files (*.*)"}))
            << c.what;
    }
}

}  // namespace
