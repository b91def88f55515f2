// The ways into the open command besides the file box: a file given on the command line and opened
// once the dialog is shown, and files dropped on the dialog. Both take the box's road (branch by
// the extension "avi" exactly, the same messages) and are refused while another open runs.

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include "imaging/ImageProcessor.h"
#include "tests/ui/DialogDriver.h"
#include "tests/ui/FilesToOpen.h"
#include "ui/CurrentObjects.h"
#include "ui/ImageLabDlg.h"
#include "video/AviPlayer.h"

namespace {

const QString kOriginal = QStringLiteral("Immagine Originale");

class OtherWaysIn : public FilesToOpen {
protected:
    // A drag from a file manager: entering the dialog, then the drop. True when the dialog took it.
    static bool Drop(DialogHost& host, const QList<QUrl>& urls,
                     Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                     Qt::DropAction* taken = nullptr)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint middle = host.rect().center();
        QDragEnterEvent enter(middle, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&host, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(middle, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&host, &drop);
        if (taken) *taken = drop.dropAction();
        return drop.isAccepted();
    }
    static QList<QUrl> Local(std::initializer_list<const char*> names)
    {
        QList<QUrl> urls;
        for (const char* name : names) urls << QUrl::fromLocalFile(QString::fromStdString(File(name)));
        return urls;
    }
    // The drop's files arrive through the event loop, after the drop has ended.
    static void LetQueuedMessagesRun() { QApplication::processEvents(); }
};

TEST_F(OtherWaysIn, CommandLineFileOpensOnceTheDialogIsShown)
{
    CImageLabDlg dlg;
    dlg.OpenOnceShown(CString(File("città vecchia.bmp")));
    bool visibleWhenOpened = false;
    m_boxes.onShow = nullptr;
    RunDialog(dlg, [&](DialogHost& host) {
        ASSERT_TRUE(QTest::qWaitFor([] { return g_pProcessor != nullptr; }, 5000));
        visibleWhenOpened = host.isVisible();
        EXPECT_TRUE(g_pProcessor->HasImage());
        EXPECT_NE(TopLevelWindow(kOriginal), nullptr);
    });
    EXPECT_TRUE(visibleWhenOpened);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(OtherWaysIn, CommandLineClipPlaysAndListsItsFiltersWithTheirWholeTextAsTooltip)
{
    ASSERT_TRUE(ClipMade());
    CImageLabDlg dlg;
    dlg.OpenOnceShown(CString(File("clip.avi")));
    RunDialog(dlg, [&](DialogHost& host) {
        ASSERT_TRUE(QTest::qWaitFor([] { return g_pPlayer != nullptr; }, 5000));
        EXPECT_EQ(g_pProcessor, nullptr);
        QListWidget* list = ListBox(host, IDC_FILTER_LIST);
        ASSERT_GT(list->count(), 0);
        bool sawPath = false;
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->item(i)->toolTip(), list->item(i)->text());
            sawPath = sawPath || list->item(i)->text() == QString::fromStdString(File("clip.avi"));
        }
        // The source filter is named after the clip's path, the entry the list box cuts.
        EXPECT_TRUE(sawPath);
    });
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// What the box would refuse is told in a box, and nothing current changes.
TEST_F(OtherWaysIn, GivenPathThatIsNoFileIsToldAndChangesNothing)
{
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : {Case{"missing.bmp", "File non trovato:\n"}, Case{"folder.bmp", "Non è un file:\n"}}) {
        m_boxes.boxes.clear();
        CImageLabDlg dlg;
        RunDialog(dlg, [&](DialogHost& host) {
            ASSERT_TRUE(Drop(host, Local({"photo.bmp"})));
            LetQueuedMessagesRun();
            ImageProcessor* const current = g_pProcessor;
            ASSERT_NE(current, nullptr);
            ASSERT_TRUE(Drop(host, Local({c.name})));
            LetQueuedMessagesRun();
            EXPECT_EQ(g_pProcessor, current) << c.name;
        });
        ASSERT_EQ(m_boxes.boxes.size(), 1u) << c.name;
        EXPECT_EQ(m_boxes.boxes[0].caption, "Errore");
        EXPECT_EQ(m_boxes.boxes[0].text, c.message + File(c.name));
    }
}

TEST_F(OtherWaysIn, DroppedFileTakesTheBranchOfItsExtensionAsACopy)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        Qt::DropAction taken = Qt::IgnoreAction;
        ASSERT_TRUE(Drop(host, Local({"PHOTO.AVI"}), Qt::CopyAction | Qt::MoveAction, &taken));
        // A move would make the file manager delete the file it dropped.
        EXPECT_EQ(taken, Qt::CopyAction);
        EXPECT_EQ(g_pProcessor, nullptr) << "the file opens after the drop has ended";
        LetQueuedMessagesRun();
        ASSERT_NE(g_pProcessor, nullptr);
        EXPECT_EQ(g_pPlayer, nullptr);
        EXPECT_NE(TopLevelWindow(kOriginal), nullptr);

        ASSERT_TRUE(Drop(host, Local({"photo.bmp"}), Qt::LinkAction, &taken));
        EXPECT_EQ(taken, Qt::LinkAction);
        EXPECT_FALSE(Drop(host, Local({"photo.bmp"}), Qt::MoveAction));
    });
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(OtherWaysIn, DropsThatAreNotOneLocalFileAreRefused)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&](DialogHost& host) {
        EXPECT_FALSE(Drop(host, {QUrl(QStringLiteral("https://example.org/photo.bmp"))}));
        EXPECT_FALSE(Drop(host, Local({"photo.bmp"}) << QUrl(QStringLiteral("sftp://host/photo.bmp"))));
        EXPECT_FALSE(Drop(host, {}));
        LetQueuedMessagesRun();
        EXPECT_TRUE(m_boxes.boxes.empty());

        ASSERT_TRUE(Drop(host, Local({"photo.bmp", "PHOTO.AVI"})));
        LetQueuedMessagesRun();
        EXPECT_EQ(g_pProcessor, nullptr);
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].text, "Si può aprire un solo file alla volta.");
    });
}

// A drop while a player's error box is open (inside the open command) or while the file box is
// open must neither open the file nor leave an object behind.
TEST_F(OtherWaysIn, DropWhileAnotherOpenRunsIsRefused)
{
    CImageLabDlg dlg;
    bool droppedInsideTheBox = false;
    RunDialog(dlg, [&](DialogHost& host) {
        m_boxes.onShow = [&] {
            m_boxes.onShow = nullptr;
            droppedInsideTheBox = Drop(host, Local({"photo.bmp"}));
            LetQueuedMessagesRun();
        };
        ASSERT_TRUE(Drop(host, Local({"broken.avi"})));
        LetQueuedMessagesRun();
        EXPECT_TRUE(droppedInsideTheBox);
        EXPECT_NE(g_pPlayer, nullptr);
        EXPECT_EQ(g_pProcessor, nullptr);
        EXPECT_EQ(TopLevelWindow(kOriginal), nullptr);

        AnswerNextFileBox([&](FileBox& box) {
            Drop(host, Local({"photo.bmp"}));
            LetQueuedMessagesRun();
            EXPECT_EQ(g_pProcessor, nullptr);
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        Click(host, IDC_OPEN_IMAGE);
        LetQueuedMessagesRun();
        EXPECT_EQ(g_pProcessor, nullptr);
    });
}

}  // namespace
