// The two image windows follow each other's zoom and pan while they show pictures of one size,
// and the menu entry that turns this off and on for both.

#include <QAction>
#include <QScrollBar>

#include "tests/platform/cv/windows/WindowTestSupport.h"

namespace {

const char* const kOriginal = "Immagine Originale";
const char* const kResult = "Immagine Risultante";

class FollowingWindows : public WindowBesideADialog {
protected:
    void SetUp() override
    {
        WindowBesideADialog::SetUp();
        m_picture = RandomImage(700, 500);
        ASSERT_TRUE(cvShowImage(kOriginal, m_picture.get()));
        ASSERT_TRUE(cvShowImage(kResult, m_picture.get()));
        m_original = WindowNamed(kOriginal);
        m_result = WindowNamed(kResult);
        ASSERT_NE(m_original, nullptr);
        ASSERT_NE(m_result, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_result));
        ASSERT_EQ(m_original->size(), m_result->size());
    }

    static QAction* FollowEntry(ImageWindow* window)
    {
        for (QAction* action : window->MenuActions()) {
            if (action->text() == QString::fromUtf8("Sincronizza le finestre")) return action;
        }
        return nullptr;
    }

    // The same view: scale and place of the picture.
    static void ExpectSameView(ImageWindow* a, ImageWindow* b, const char* what)
    {
        EXPECT_EQ(a->Scale(), b->Scale()) << what;
        EXPECT_EQ(a->PictureOffset(), b->PictureOffset()) << what;
    }

    ImagePtr m_picture;
    ImageWindow* m_original = nullptr;
    ImageWindow* m_result = nullptr;
};

TEST_F(FollowingWindows, ZoomAndPanInEitherWindowShowTheSameRegionInTheOther)
{
    m_original->ZoomAt(3.0, QPointF(500, 120));
    ASSERT_EQ(m_original->Scale(), 3.0);
    ExpectSameView(m_original, m_result, "zoomed in the original");
    EXPECT_EQ(m_result->ZoomShown(), "300 %") << "the zoom changed there too";

    m_result->horizontalScrollBar()->setValue(m_result->horizontalScrollBar()->value() - 211);
    m_result->verticalScrollBar()->setValue(m_result->verticalScrollBar()->value() + 97);
    ExpectSameView(m_original, m_result, "panned in the result");

    m_result->ZoomOut();
    ExpectSameView(m_original, m_result, "zoomed out in the result");

    // The same picture in both: what is on the screen is the same, once the zoom's percent is gone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_original->ZoomShown().isEmpty() && m_result->ZoomShown().isEmpty(); }, 5000));
    EXPECT_EQ(OnScreen(m_original), OnScreen(m_result));
}

TEST_F(FollowingWindows, MenuEntryTurnsFollowingOffAndOnForBoth)
{
    QAction* inOriginal = FollowEntry(m_original);
    QAction* inResult = FollowEntry(m_result);
    ASSERT_NE(inOriginal, nullptr);
    ASSERT_NE(inResult, nullptr);
    EXPECT_TRUE(inOriginal->isCheckable());
    EXPECT_TRUE(inOriginal->isChecked()) << "on at start";
    EXPECT_TRUE(inResult->isChecked());

    inResult->trigger();
    EXPECT_FALSE(inResult->isChecked());
    EXPECT_FALSE(inOriginal->isChecked()) << "one setting for both windows";
    const double scale = m_result->Scale();
    m_original->ZoomAt(2.0, QPointF(10, 10));
    EXPECT_EQ(m_result->Scale(), scale) << "off: the result stays";
    m_result->ZoomAt(1.25, QPointF(300, 300));
    EXPECT_EQ(m_original->Scale(), 2.0) << "off: the original stays";

    // On again from the result's menu: the original takes the result's view.
    inResult->trigger();
    EXPECT_TRUE(inOriginal->isChecked());
    ExpectSameView(m_original, m_result, "on again");
    m_original->ZoomIn();
    ExpectSameView(m_original, m_result, "following again");
}

TEST_F(FollowingWindows, PicturesOfAnotherSizeDoNotFollowUntilTheSizesMeetAgain)
{
    // A new photo of another size while the last result is still up.
    const ImagePtr photo = RandomImage(640, 480, 3, 2);
    ASSERT_TRUE(cvShowImage(kOriginal, photo.get()));
    const double scale = m_result->Scale();
    const QPoint offset = m_result->PictureOffset();
    m_original->ZoomAt(2.0, QPointF(100, 100));
    EXPECT_EQ(m_result->Scale(), scale);
    EXPECT_EQ(m_result->PictureOffset(), offset);
    m_result->ZoomAt(1.25, QPointF(100, 100));
    EXPECT_EQ(m_original->Scale(), 2.0);

    // The result of an operation on it has its size: it comes up showing what the original shows,
    // and they follow each other again.
    ASSERT_TRUE(cvShowImage(kResult, photo.get()));
    EXPECT_EQ(m_original->Scale(), 2.0) << "the original leads: the result is the newcomer";
    ExpectSameView(m_original, m_result, "the sizes met again");
    m_result->ZoomAt(1.25, QPointF(200, 50));
    ExpectSameView(m_original, m_result, "following again");
}

}  // namespace
