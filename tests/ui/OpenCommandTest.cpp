// The open command driven through the real dialog and file box: which branch a file takes, what
// stays after a cancel, the list of filter names, and the guard against a nested open.

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>

#include "imaging/ImageProcessor.h"
#include "support/TempDir.h"
#include "tests/ui/DialogDriver.h"
#include "tests/ui/FilesToOpen.h"
#include "ui/CurrentObjects.h"
#include "ui/ImageLabDlg.h"
#include "video/AviPlayer.h"

namespace {

// Image windows are looked up by these titles, and TopLevelWindow compares the whole title, so a
// change of one letter in the program makes the lookups return null.
const QString kOriginal = QStringLiteral("Immagine Originale");
const QString kResult = QStringLiteral("Immagine Risultante");

// Adds the steps of opening a file to the suite's files. The base class also brings m_boxes, which
// records message boxes, and a TearDown that releases the shown objects, so that each test starts
// with none.
class OpenCommand : public FilesToOpen {
protected:
    // Reads the rows in the order the list box holds them, so comparing the result checks the
    // sorting as well as the names.
    static std::vector<std::string> Entries(CImageLabDlg& dlg)
    {
        std::vector<std::string> entries;
        for (int i = 0; i < dlg.FilterList().GetCount(); ++i) {
            CString text;
            dlg.FilterList().GetText(i, text);
            entries.push_back(text.str());
        }
        return entries;
    }
    // Clicks "Apri Immagine" and chooses `path` in the box ("" cancels).
    static void Open(DialogHost& host, const std::string& path)
    {
        // The answer must be queued before the click: the click does not return until the modal
        // box has closed, so an answer queued after it would never reach the box.
        ChooseInNextFileBox(path);
        Click(host, IDC_OPEN_IMAGE);
    }
};

TEST_F(OpenCommand, ImageBranchForEveryExtensionButExactlyAvi)
{
    // All three names hold the same 40 x 30 bitmap. PHOTO.AVI must therefore go to the image
    // branch by its capital letters alone.
    for (const char* name : {"photo.bmp", "PHOTO.AVI", "noextension"}) {
        CImageLabDlg dlg;
        RunDialog(dlg, [&](DialogHost& host) {
            // A row planted beforehand shows that opening an image leaves the list of filter names
            // alone.
            dlg.FilterList().AddString("left from before");
            Open(host, File(name));
            ASSERT_NE(g_pProcessor, nullptr) << name;
            EXPECT_TRUE(g_pProcessor->HasImage()) << name;
            EXPECT_EQ(g_pProcessor->Source()->width, 40) << name;
            EXPECT_EQ(g_pPlayer, nullptr) << name;
            EXPECT_NE(TopLevelWindow(kOriginal), nullptr) << name;
            EXPECT_EQ(Entries(dlg), std::vector<std::string>{"left from before"}) << name;
        });
        EXPECT_TRUE(m_boxes.boxes.empty()) << name;
        // TearDown runs once, after the whole loop. Without this release the next name would find
        // the processor and window of the one before and could pass without opening anything.
        ReleaseEverythingShown();
    }
}

TEST_F(OpenCommand, CancelLeavesEverythingAsItWas)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        Open(host, File("photo.bmp"));
        // Kept to compare by address after the cancelled box: the global must still point to the
        // same processor.
        ImageProcessor* const current = g_pProcessor;
        ASSERT_NE(current, nullptr);
        dlg.FilterList().AddString("Decoder");
        Open(host, "");
        EXPECT_EQ(g_pProcessor, current);
        EXPECT_EQ(g_pPlayer, nullptr);
        EXPECT_EQ(Entries(dlg), std::vector<std::string>{"Decoder"});
    });
}

TEST_F(OpenCommand, FileWithoutImageIsReportedAndLeavesNoProcessor)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        // A good image comes first, so that the null processor after notes.txt shows the old one
        // being dropped and not merely a new one missing.
        Open(host, File("photo.bmp"));
        Open(host, File("notes.txt"));
        EXPECT_EQ(g_pProcessor, nullptr);
        // Fatal, because the next checks index the first box and would read past the end of an
        // empty list.
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].caption, "Errore");
        EXPECT_EQ(m_boxes.boxes[0].text, "Impossibile leggere l'immagine:\n" + File("notes.txt"));
        // The commands then have nothing to work on.
        Click(host, IDC_EROSION);
        EXPECT_EQ(TopLevelWindow(kResult), nullptr);
    });
}

TEST_F(OpenCommand, ProcessingButtonsDoNothingWithoutAnImage)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        // No file is opened first, so each command meets a null processor. It must return quietly:
        // no window, no message box, and the dialog still running.
        for (int id : {IDC_EROSION, IDC_SCAN_WHITEN, IDC_EDGES}) Click(host, id);
        EXPECT_EQ(TopLevelWindow(kResult), nullptr);
        EXPECT_EQ(TopLevelWindow(kOriginal), nullptr);
        EXPECT_TRUE(host.isVisible());
    });
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(OpenCommand, ResultWindowClosedByHandOpensAgain)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        Open(host, File("photo.bmp"));
        Click(host, IDC_EROSION);
        QWidget* result = TopLevelWindow(kResult);
        ASSERT_NE(result, nullptr);
        // From here the window is looked up again by its title and no longer through this pointer.
        // TopLevelWindow counts visible windows only, so a hidden one is as good as closed.
        result->close();
        ASSERT_EQ(TopLevelWindow(kResult), nullptr);
        // A different command from the first: whichever one runs next has to bring the result
        // window back.
        Click(host, IDC_EDGES);
        EXPECT_NE(TopLevelWindow(kResult), nullptr);
    });
}

TEST_F(OpenCommand, ClipListsItsFiltersSortedAndImageAfterItKeepsThem)
{
    ASSERT_TRUE(ClipMade());
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        Open(host, File("photo.bmp"));
        ASSERT_NE(g_pProcessor, nullptr);
        // Planted to show that a clip, unlike an image, clears the list: this name is not among
        // those expected after the clip opens.
        dlg.FilterList().AddString("from an earlier clip");

        Open(host, File("clip.avi"));
        EXPECT_EQ(g_pProcessor, nullptr);
        ASSERT_NE(g_pPlayer, nullptr);
        std::vector<std::string> names;
        for (const CString& name : g_pPlayer->GetFilterNames()) names.push_back(name.str());
        // The list box's order: punctuation (the path's '/') before letters.
        const std::vector<std::string> expected = {File("clip.avi"), "Decoder", "Splitter", "Video Renderer"};
        // Kept for the end of the test too, where the list must be unchanged after a further
        // image.
        const std::vector<std::string> listed = Entries(dlg);
        EXPECT_EQ(listed, expected);
        // The player may give its names in any order, so they are compared as a set with repeats.
        // Passing both ends of each range makes a difference in length fail as well.
        EXPECT_TRUE(std::is_permutation(names.begin(), names.end(), expected.begin(), expected.end()));

        // Without a processor the three commands have nothing to work on.
        for (int id : {IDC_EROSION, IDC_SCAN_WHITEN, IDC_EDGES}) Click(host, id);
        EXPECT_EQ(TopLevelWindow(kResult), nullptr);

        // Back to an image: the player goes and a processor takes its place, but the clip's names
        // stay in the list.
        Open(host, File("second.bmp"));
        EXPECT_EQ(g_pPlayer, nullptr);
        ASSERT_NE(g_pProcessor, nullptr);
        EXPECT_EQ(Entries(dlg), listed);
    });
}

TEST_F(OpenCommand, SecondClipReplacesTheFirstAndItsNames)
{
    ASSERT_TRUE(ClipMade());
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        Open(host, File("clip.avi"));
        const AviPlayer* const first = g_pPlayer;
        ASSERT_NE(first, nullptr);
        // Copied now, because opening the second clip replaces the rows.
        const std::vector<std::string> firstNames = Entries(dlg);

        Open(host, File("other clip.avi"));
        ASSERT_NE(g_pPlayer, nullptr);
        std::vector<std::string> secondNames;
        for (const CString& name : g_pPlayer->GetFilterNames()) secondNames.push_back(name.str());
        const std::vector<std::string> listed = Entries(dlg);
        // Equal size and the presence of every new name together leave no room for extra rows, as
        // long as the player's names are distinct.
        EXPECT_EQ(listed.size(), secondNames.size());
        for (const std::string& name : secondNames) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
        }
        // Names that only the first clip's graph had are gone (its source is named by its path).
        for (const std::string& name : firstNames) {
            // Names that both clips have, such as "Decoder", are rightly still listed and are
            // skipped. The path of clip.avi is one that must be gone.
            if (std::find(secondNames.begin(), secondNames.end(), name) == secondNames.end()) {
                EXPECT_EQ(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
            }
        }
    });
}

// A player shows its error boxes while it is being built; a click on "Apri Immagine" then must
// neither open a second box nor leave an object behind.
TEST_F(OpenCommand, OpenDuringAPlayersErrorBoxIsRefused)
{
    CImageLabDlg dlg;
    bool fileBoxOpenedInside = false;
    RunDialog(dlg, [&](DialogHost& host) {
        // Runs while the first error box is being shown, with the outer open still in progress. It
        // unhooks itself first, so a further error box does not click again.
        m_boxes.onShow = [&] {
            m_boxes.onShow = nullptr;
            // Queued before the click in case a file box does open: the answer then notes it and
            // closes it with Escape, so that the test fails instead of hanging.
            AnswerNextFileBox([&](FileBox& box) {
                fileBoxOpenedInside = true;
                QTest::keyClick(&box, Qt::Key_Escape);
            });
            Click(host, IDC_OPEN_IMAGE);
            // Let the queued answer run here if no box took it.
            QApplication::processEvents();
        };
        // The file holds plain text, but its extension is exactly "avi", so it takes the clip
        // branch. The player remains after its errors, whereas an unreadable image leaves no
        // processor.
        Open(host, File("broken.avi"));
        EXPECT_NE(g_pPlayer, nullptr);
        EXPECT_EQ(g_pProcessor, nullptr);
    });
    // Without a recorded box the click inside it would never have happened, and the false flag
    // below would prove nothing.
    EXPECT_FALSE(m_boxes.boxes.empty());
    EXPECT_FALSE(fileBoxOpenedInside);
}

TEST_F(OpenCommand, FileBoxOffersTheThreeChoicesFirstInForce)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        // Filled while the box is open and checked after the click has returned, when the box has
        // finished its run.
        QStringList shown;
        QString title;
        QString current;
        bool ownerBlocked = false;
        AnswerNextFileBox([&](FileBox& box) {
            title = box.windowTitle();
            auto* combo = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < combo->count(); ++i) shown.append(combo->itemText(i));
            current = combo->currentText();
            // Both halves are needed: a window-modal box blocks its parent, so that parent must be
            // this dialog.
            ownerBlocked = box.parentWidget() == &host && box.windowModality() == Qt::WindowModal;
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        Click(host, IDC_OPEN_IMAGE);
        EXPECT_EQ(title, "Open Image");
        // The space at the end of the first two entries is part of the text and is compared too.
        EXPECT_EQ(shown, (QStringList{"image files (*.bmp; *.jpg) ", "AVI files (*.avi) ", "All Files (*.*)"}));
        EXPECT_EQ(current, "image files (*.bmp; *.jpg) ");
        EXPECT_TRUE(ownerBlocked);
    });
}

// What the box lists under each choice, once its folder has been read.
TEST_F(OpenCommand, FileBoxListsWhatTheChosenPatternsMatch)
{
    TempDir folder;
    // Each picture and clip extension has one name in capitals and one in small letters, so the
    // lists below also show that the patterns ignore case.
    for (const char* name : {"a.bmp", "B.JPG", "c.avi", "D.AVI", "e.txt", "README"}) folder.Write(name, "x");
    std::map<int, QStringList> listed;
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        AnswerNextFileBox([&](FileBox& box) {
            box.setDirectory(QString::fromStdString(folder.path().string()));
            auto* view = box.findChild<QListView*>(QStringLiteral("listView"));
            auto* combo = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int choice = 0; choice < combo->count(); ++choice) {
                // The user steps to the next choice with the arrow key.
                if (choice > 0) QTest::keyClick(combo, Qt::Key_Down);
                EXPECT_EQ(combo->currentIndex(), choice);
                // The folder is read in the background; wait until its files are there.
                EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 10000));
                QStringList names;
                // Rows are counted under the view's root index, which is the folder shown; the
                // model's own top level is not that folder.
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
                }
                // Sorting makes the result independent of the view's order. Capitals come before
                // small letters, hence "B.JPG" before "a.bmp" in the expected lists.
                names.sort();
                listed[choice] = names;
            }
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        Click(host, IDC_OPEN_IMAGE);
    });
    // A choice that was never reached has no entry; the map then gives an empty list and the
    // comparison fails.
    EXPECT_EQ(listed[0], (QStringList{"B.JPG", "a.bmp"}));
    EXPECT_EQ(listed[1], (QStringList{"D.AVI", "c.avi"}));
    EXPECT_EQ(listed[2], (QStringList{"B.JPG", "D.AVI", "README", "a.bmp", "c.avi", "e.txt"}));
}

TEST_F(OpenCommand, TypedNameGetsBmpAndMissingFilesAreRefused)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        // "photo" stands for photo.bmp.
        const std::string bare = File("photo.bmp").substr(0, File("photo.bmp").size() - 4);
        // The typed text is the full path without its last four characters, ".bmp". The width of
        // 40 below confirms that a picture was loaded, second.bmp being 24 wide.
        ChooseInNextFileBox(bare);
        Click(host, IDC_OPEN_IMAGE);
        ASSERT_NE(g_pProcessor, nullptr);
        EXPECT_EQ(g_pProcessor->Source()->width, 40);

        // A missing file, then one in a missing folder: the box warns, stays open, and is cancelled.
        std::vector<QString> warnings;
        bool stillOpen = true;
        AnswerNextFileBox([&](FileBox& box) {
            for (const std::string& typed : {File("missing.bmp"), File("nofolder") + "/x.bmp"}) {
                // Pressing Enter opens a warning with a modal run of its own, so the typing
                // returns only once the warning is accepted. The polling timer does that and keeps
                // the text, which stays empty if no warning came.
                warnings.push_back(
                    AcceptMessageBoxDuring([&] { TypeIntoFileBox(box, QString::fromStdString(typed)); }));
                // Once false it stays false, so a box that closed after the first bad name is
                // still caught after the second.
                stillOpen = stillOpen && box.isVisible();
            }
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        // Read after the bare name has loaded its image; two refusals and a cancel must leave this
        // same processor in place.
        ImageProcessor* const before = g_pProcessor;
        Click(host, IDC_OPEN_IMAGE);
        EXPECT_TRUE(stillOpen);
        // Fatal, so that neither warning is read unless both were collected.
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_TRUE(warnings[0].contains("File non trovato")) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[1].contains("Percorso non trovato")) << warnings[1].toStdString();
        EXPECT_EQ(g_pProcessor, before);
    });
}

}  // namespace
