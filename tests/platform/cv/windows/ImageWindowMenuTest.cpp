// The image window's menu: its Italian entries and keys, copying to the clipboard, and saving
// through the save box, a failure included.

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <filesystem>
#include <functional>

#include <opencv2/imgcodecs.hpp>

#include "platform/win/MessageBox.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"
#include "tests/platform/cv/windows/WindowTestSupport.h"

namespace {

const char* const kName = "Immagine Risultante";

class ImageWindowMenu : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_image = RandomImage(37, 21);  // padded rows
        ASSERT_TRUE(cvShowImage(kName, m_image.get()));
        m_window = WindowNamed(kName);
        ASSERT_NE(m_window, nullptr);
        Activate(m_window);
    }

    ImagePtr m_image;
    ImageWindow* m_window = nullptr;
};

// What a save box showed when it opened.
struct SaveBoxSeen {
    QString title;
    QString proposed;  // the name in its name field
};

// Presses Ctrl+S on the window and runs `act` on the save box that opens, inside its own modal
// run; false when no box came.
bool SaveWithBox(ImageWindow* window, std::function<void(QFileDialog&)> act, SaveBoxSeen* seen = nullptr)
{
    Activate(window);  // first: waiting for it runs the event loop, and with it the timer below
    bool came = false;
    QTimer::singleShot(0, [&came, act, seen] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        came = true;
        if (seen) {
            seen->title = box->windowTitle();
            if (auto* edit = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) seen->proposed = edit->text();
        }
        act(*box);
    });
    QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_S));
    return came;
}

void TypeAndAccept(QFileDialog& box, const QString& path)
{
    auto* edit = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(ImageWindowMenu, EntriesAndKeysInItalian)
{
    // "[x]" marks an entry with a check, "[ ]" one without; a separator has no text.
    const struct {
        const char* text;
        QKeySequence keys;
        const char* check;
    } expected[] = {
        {"Salva immagine...", QKeySequence(Qt::CTRL | Qt::Key_S), ""},
        {"Copia immagine", QKeySequence(Qt::CTRL | Qt::Key_C), ""},
        {"Dimensione reale", QKeySequence(Qt::CTRL | Qt::Key_1), ""},
        {"Adatta alla finestra", QKeySequence(Qt::CTRL | Qt::Key_0), ""},
        {"", QKeySequence(), ""},
        {"Sincronizza le finestre", QKeySequence(), "[x]"},
    };
    // What the right click opens.
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu came";
        for (QAction* action : menu->actions()) {
            const QString check = !action->isCheckable() ? QString() : action->isChecked() ? "[x]" : "[ ]";
            shown << action->text() + QLatin1Char('|') + action->shortcut().toString() + check;
        }
        menu->close();
    });
    const QPoint at(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, m_window->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_window->viewport(), &click);

    ASSERT_EQ(shown.size(), static_cast<int>(std::size(expected))) << shown.join(", ").toStdString();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(shown[static_cast<int>(i)], QString::fromUtf8(expected[i].text) + QLatin1Char('|') +
                                                  expected[i].keys.toString() + QLatin1String(expected[i].check));
    }
}

TEST_F(ImageWindowMenu, CopyPutsThePictureItselfOnTheClipboard)
{
    QGuiApplication::clipboard()->clear();
    m_window->ZoomIn();
    Activate(m_window);  // what is on the screen is not what is copied
    QTest::keySequence(m_window, QKeySequence(Qt::CTRL | Qt::Key_C));
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB888), RgbOf(m_image.get()));
}

// The window writes a picture of the same size into its own copy; a copy on the clipboard is
// another's and must stay what was copied.
TEST_F(ImageWindowMenu, ClipboardKeepsWhatWasCopiedWhenTheWindowShowsTheNextPicture)
{
    QGuiApplication::clipboard()->clear();
    Activate(m_window);
    QTest::keySequence(m_window, QKeySequence(Qt::CTRL | Qt::Key_C));
    const ImagePtr next = RandomImage(37, 21, 3, 9);
    ASSERT_TRUE(cvShowImage(kName, next.get()));
    EXPECT_EQ(OnScreen(m_window), RgbOf(next.get()));
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888), RgbOf(m_image.get()));
}

TEST_F(ImageWindowMenu, SaveWritesThePictureWhereTheUserSays)
{
    TempDir dir;
    const std::string file = dir.File("salvata.png");
    MessageBoxRecorder boxes;
    SaveBoxSeen seen;
    ASSERT_TRUE(SaveWithBox(m_window, [&](QFileDialog& box) { TypeAndAccept(box, QString::fromStdString(file)); }, &seen));

    EXPECT_EQ(seen.title, QStringLiteral("Salva immagine"));
    EXPECT_EQ(seen.proposed, QStringLiteral("Immagine Risultante.png"));
    EXPECT_TRUE(boxes.boxes.empty());
    const cv::Mat saved = cv::imread(file, cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(saved.empty());
    const QImage read(saved.data, saved.cols, saved.rows, static_cast<int>(saved.step), QImage::Format_BGR888);
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB888), RgbOf(m_image.get()));

    // The name proposed is the window's name as it is, whatever Qt makes of the title.
    ASSERT_TRUE(cvShowImage("a [*] b", m_image.get()));
    ASSERT_TRUE(SaveWithBox(WindowNamed("a [*] b"), [](QFileDialog& box) { box.reject(); }, &seen));
    EXPECT_EQ(seen.proposed, QStringLiteral("a [*] b.png"));
}

TEST_F(ImageWindowMenu, SaveThatFailsSaysWhyAndCancelWritesNothing)
{
    TempDir dir;
    const std::string missing = (dir.path() / "non esiste" / "foto.png").string();
    MessageBoxRecorder boxes;
    ASSERT_TRUE(SaveWithBox(m_window, [&](QFileDialog& box) { TypeAndAccept(box, QString::fromStdString(missing)); }));

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Salva immagine");
    EXPECT_NE(boxes.boxes[0].text.find(missing), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find("La cartella in cui salvare non esiste."), std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].type & 0xF0, MB_ICONWARNING);

    ASSERT_TRUE(SaveWithBox(m_window, [](QFileDialog& box) { box.reject(); }));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
