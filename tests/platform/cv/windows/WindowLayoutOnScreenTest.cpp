// The layout on a real screen: a dialog where the program opens it, a photo and its result, then a
// photo of another shape. Each time the windows as the window system has them (frames and title
// bars counted when a window manager runs: image_windows_under_a_window_manager runs this under
// openbox) keep the dialog clear and lie in the work area, apart, each showing its picture whole.

#include <QElapsedTimer>
#include <QScrollBar>

#include "tests/platform/cv/windows/WindowTestSupport.h"

namespace {

const char* const kOriginal = "Immagine Originale";
const char* const kResult = "Immagine Risultante";

class WindowLayoutOnScreen : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_dialog.setWindowTitle(QStringLiteral("Morvane"));
        m_dialog.resize(482, 127);
        m_dialog.move(Available().topLeft());  // where the dialog layer opens it
        m_dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
        Settle({&m_dialog});
    }

    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Waits until the window manager has framed and placed `windows`: their frames stay put for
    // a fifth of a second.
    static void Settle(const std::vector<const QWidget*>& windows)
    {
        const auto frames = [&windows] {
            QVector<QRect> all;
            for (const QWidget* window : windows) all << window->frameGeometry();
            return all;
        };
        QElapsedTimer waited;
        waited.start();
        QVector<QRect> last = frames();
        while (waited.elapsed() < 5000) {
            QTest::qWait(200);
            const QVector<QRect> now = frames();
            if (now == last) return;
            last = now;
        }
        FAIL() << "the windows kept moving";
    }

    void ExpectRules(const QSize& picture, const char* what)
    {
        ImageWindow* original = WindowNamed(kOriginal);
        ImageWindow* result = WindowNamed(kResult);
        ASSERT_NE(original, nullptr);
        ASSERT_NE(result, nullptr);
        Settle({&m_dialog, original, result});
        const QRect dialog = m_dialog.frameGeometry();
        SCOPED_TRACE(std::string(what) + ": dialog " + testing::PrintToString(dialog) + ", original " +
                     testing::PrintToString(original->frameGeometry()) + ", result " +
                     testing::PrintToString(result->frameGeometry()));
        for (ImageWindow* window : {original, result}) {
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(Available().contains(frame));
            EXPECT_FALSE(frame.intersects(dialog));
            // The whole picture, its aspect kept, filling the window.
            EXPECT_EQ(window->PictureOffset(), QPoint(0, 0));
            EXPECT_EQ(window->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(window->verticalScrollBar()->maximum(), 0);
            EXPECT_NEAR(window->width() * double(picture.height()) / picture.width(), window->height(), 1.0);
        }
        EXPECT_FALSE(original->frameGeometry().intersects(result->frameGeometry()));
    }

    QDialog m_dialog;
};

TEST_F(WindowLayoutOnScreen, PhotosAndTheirResultsKeepTheDialogClearAndLieApart)
{
    const ImagePtr landscape = Quadrants(4000, 3000);
    ASSERT_TRUE(cvShowImage(kOriginal, landscape.get()));
    ASSERT_TRUE(cvShowImage(kResult, landscape.get()));
    ExpectRules({4000, 3000}, "a landscape photo");

    // A portrait photo: the original is laid out anew, and the last result moves out of its way
    // before the next one comes.
    const ImagePtr portrait = Quadrants(3000, 4000);
    ASSERT_TRUE(cvShowImage(kOriginal, portrait.get()));
    ImageWindow* original = WindowNamed(kOriginal);
    ImageWindow* result = WindowNamed(kResult);
    Settle({&m_dialog, original, result});
    EXPECT_FALSE(original->frameGeometry().intersects(result->frameGeometry()))
        << testing::PrintToString(original->frameGeometry()) << " and " << testing::PrintToString(result->frameGeometry());
    EXPECT_FALSE(result->frameGeometry().intersects(m_dialog.frameGeometry()));
    ASSERT_TRUE(cvShowImage(kResult, portrait.get()));
    ExpectRules({3000, 4000}, "a portrait photo");
}

}  // namespace
