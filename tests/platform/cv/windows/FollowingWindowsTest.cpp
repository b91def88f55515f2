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
        // The user made the result's window smaller (the picture, fitted, shrinks with it, and the
        // original follows): the same part of the picture is then the same middle point, not the
        // same scroll values.
        ResizeByHand(m_result, QSize(m_original->width() - 230, m_original->height() - 170));
        ASSERT_NE(m_original->viewport()->size(), m_result->viewport()->size());
    }

    static QAction* FollowEntry(ImageWindow* window)
    {
        for (QAction* action : window->MenuActions()) {
            if (action->text() == QString::fromUtf8("Sincronizza le finestre")) return action;
        }
        return nullptr;
    }

    // Zooms `window` to `scale` about `anchor`, through the stops at 1:1 and at the fit.
    static void ZoomTo(ImageWindow* window, double scale, const QPointF& anchor)
    {
        for (int step = 0; step < 4 && window->Scale() != scale; ++step) window->ZoomAt(scale / window->Scale(), anchor);
    }

    // The same view: the scale, and the picture point in the middle (to the half screen pixel
    // the scroll bars round to).
    static void ExpectSameView(ImageWindow* a, ImageWindow* b, const char* what)
    {
        EXPECT_EQ(a->Scale(), b->Scale()) << what;
        const QPointF ca = a->ViewCentre(), cb = b->ViewCentre();
        const double pixel = 0.5 * a->devicePixelRatioF() / a->Scale();
        EXPECT_NEAR(ca.x(), cb.x(), pixel) << what;
        EXPECT_NEAR(ca.y(), cb.y(), pixel) << what;
    }

    ImagePtr m_picture;
    ImageWindow* m_original = nullptr;
    ImageWindow* m_result = nullptr;
};

TEST_F(FollowingWindows, ZoomAndPanInEitherWindowShowTheSameRegionInTheOther)
{
    ZoomTo(m_original, 3.0, QPointF(400, 120));
    ASSERT_EQ(m_original->Scale(), 3.0);
    ExpectSameView(m_original, m_result, "zoomed in the original");
    EXPECT_EQ(m_result->ZoomShown(), "300 %") << "the zoom changed there too";

    m_result->horizontalScrollBar()->setValue(m_result->horizontalScrollBar()->value() - 211);
    m_result->verticalScrollBar()->setValue(m_result->verticalScrollBar()->value() + 97);
    ExpectSameView(m_original, m_result, "panned in the result");

    m_result->ZoomOut();
    ExpectSameView(m_original, m_result, "zoomed out in the result");

    // The same picture in both: the same picture pixel in the middle of each view.
    const QImage original = OnScreen(m_original), result = OnScreen(m_result);
    const QPoint a(m_original->viewport()->width() / 2, m_original->viewport()->height() / 2);
    const QPoint b(m_result->viewport()->width() / 2, m_result->viewport()->height() / 2);
    EXPECT_EQ(ColourAt(original, a.x(), a.y()), ColourAt(result, b.x(), b.y()));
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
    ZoomTo(m_original, 2.0, QPointF(10, 10));
    EXPECT_EQ(m_result->Scale(), scale) << "off: the result stays";
    ZoomTo(m_result, 2.5, QPointF(300, 200));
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
    ZoomTo(m_original, 2.0, QPointF(100, 100));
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
