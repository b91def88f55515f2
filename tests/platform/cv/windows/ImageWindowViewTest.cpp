// Pictures larger than the screen, zoom and pan.

#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "tests/platform/cv/windows/WindowTestSupport.h"

namespace {

const char* const kName = "Immagine Originale";

using ImageWindowView = WindowBesideADialog;

QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Each quadrant's colour seen near the corners of what the window shows.
void ExpectWholePictureVisible(ImageWindow* window, const char* what)
{
    const QImage shown = OnScreen(window);
    // The picture's place in the view: all of it when laid out, centred in a larger window.
    const QRect picture(window->PictureOffset(), LogicalSize(ScaledSize(window->Picture().size(), window->Scale()), 1.0));
    ASSERT_TRUE(QRect(QPoint(0, 0), shown.size()).contains(picture)) << what;
    const int left = picture.left() + 2, top = picture.top() + 2;
    const int right = picture.right() - 2, bottom = picture.bottom() - 2;
    EXPECT_EQ(ColourAt(shown, left, top), QColor(0, 0, 255)) << what;
    EXPECT_EQ(ColourAt(shown, right, top), QColor(0, 255, 0)) << what;
    EXPECT_EQ(ColourAt(shown, left, bottom), QColor(255, 0, 0)) << what;
    EXPECT_EQ(ColourAt(shown, right, bottom), QColor(255, 255, 255)) << what;
}

TEST_F(ImageWindowView, PictureLargerThanTheScreenFitsWithItsAspectAndIsWhollyVisible)
{
    const QSize screen = Available().marginsRemoved(Frame()).size();
    const QSize pictures[] = {
        {2000, 1000},                                // wider than the screen
        {1000, 3000},                                // taller
        {screen.width() + 1, 100},                   // one pixel too wide
        {screen.width() * 5, screen.height() * 5},   // the screen's own aspect
        {4000, 3000},                                // a phone's photo
    };
    for (const QSize picture : pictures) {
        cvDestroyAllWindows();  // each a first show
        const ImagePtr image = Quadrants(picture.width(), picture.height());
        ASSERT_TRUE(cvShowImage(kName, image.get()));
        ImageWindow* window = WindowNamed(kName);
        ASSERT_NE(window, nullptr);
        const QSize size = window->size();
        SCOPED_TRACE(testing::PrintToString(picture) + " in " + testing::PrintToString(size));
        // Where the layout puts it, the picture's aspect kept (to the pixel it rounds to).
        const PictureWindowPlace place = LaidOut(picture);
        EXPECT_EQ(window->frameGeometry(), place.frame);
        EXPECT_DOUBLE_EQ(window->Scale(), place.scale);
        EXPECT_EQ(window->PictureOffset(), QPoint(0, 0)) << "the window is the picture's size";
        EXPECT_NEAR(size.width() * double(picture.height()) / picture.width(), size.height(), 1.0);
        EXPECT_TRUE(Available().contains(window->frameGeometry()));
        EXPECT_FALSE(window->frameGeometry().intersects(m_dialog.frameGeometry()));
        EXPECT_TRUE(window->Fitting());
        EXPECT_LT(window->Scale(), 1.0);
        EXPECT_EQ(window->Picture().size(), picture) << "what is kept is the picture itself";
        EXPECT_EQ(window->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(window->verticalScrollBar()->maximum(), 0);
        ExpectWholePictureVisible(window, "fitted");
    }
}

TEST_F(ImageWindowView, PictureAsLargeAsTheRoomIsShownOneToOne)
{
    // The room the layout has for a large picture of the screen's aspect, filled by a picture of
    // exactly that size.
    const QSize room = LaidOutArea(Available().size() * 4);
    const ImagePtr image = Quadrants(room.width(), room.height());
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), room);
    EXPECT_EQ(window->Scale(), 1.0);
    EXPECT_EQ(OnScreen(window), RgbOf(image.get()));
}

TEST_F(ImageWindowView, ScalingDownIsSmooth)
{
    // One-pixel black and white columns: sampled, they would come out all black or all white;
    // averaged they are grey.
    const int width = 4 * Available().width();
    ImagePtr stripes(cvCreateImage(cvSize(width, 200), IPL_DEPTH_8U, 3));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < width * 3; ++x) Row(stripes.get(), y)[x] = (x / 3) % 2 ? 255 : 0;
    }
    ASSERT_TRUE(cvShowImage(kName, stripes.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    ASSERT_LT(window->Scale(), 0.5);
    // Averaged over a few screen pixels (each covers a fraction of a stripe more or less).
    const QImage shown = OnScreen(window);
    int sum = 0;
    for (int x = 20; x < 40; ++x) sum += ColourAt(shown, x, shown.height() / 2).red();
    EXPECT_NEAR(sum / 20.0, 128, 4);
}

TEST_F(ImageWindowView, ZoomKeysChangeTheScaleAndNeitherTheTitleNorThePicture)
{
    const ImagePtr image = Quadrants(4000, 2000);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    Activate(window);
    const QImage picture = window->Picture();
    const QSize size = window->size();
    const double fit = LaidOut(picture.size()).scale;
    ASSERT_DOUBLE_EQ(window->Scale(), fit) << "shown first fitted";
    ASSERT_LT(fit * 1.25 * 1.25, 1.0) << "the steps below are worked out for a fit under 0.64";

    const struct {
        QKeySequence keys;
        double scale;
    } zooms[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), fit * 1.25},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), fit * 1.25 * 1.25},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), fit * 1.25},
    };
    for (const auto& step : zooms) {
        QTest::keySequence(window, step.keys);
        EXPECT_DOUBLE_EQ(window->Scale(), step.scale) << step.keys.toString().toStdString();
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(kName));
        EXPECT_EQ(window->size(), size) << "zoom leaves the window's size to the user";
        EXPECT_EQ(window->Picture(), picture);
    }
    // The real size: the window grows, as far as the screen goes, within it.
    QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(window->Scale(), 1.0);
    const QSize grown = window->size();
    EXPECT_TRUE(grown.width() > size.width() || grown.height() > size.height()) << testing::PrintToString(grown);
    EXPECT_TRUE(grown.width() == Available().width() || grown.height() == Available().height()) << testing::PrintToString(grown);
    EXPECT_TRUE(Available().contains(window->frameGeometry())) << testing::PrintToString(window->frameGeometry());
    const double grownFit = std::min(double(grown.width()) / 4000, double(grown.height()) / 2000);
    const struct {
        QKeySequence keys;
        double scale;
    } steps[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1.25},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), 1.0},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), 0.8},
        {QKeySequence(Qt::CTRL | Qt::Key_0), grownFit},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), grownFit},  // not smaller than the whole picture
    };
    for (const auto& step : steps) {
        QTest::keySequence(window, step.keys);
        EXPECT_DOUBLE_EQ(window->Scale(), step.scale) << step.keys.toString().toStdString();
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(kName));
        EXPECT_EQ(window->size(), grown) << "zoom leaves the window's size to the user";
        EXPECT_EQ(window->Picture(), picture);
    }
    ExpectWholePictureVisible(window, "fitted again");
}

// The keys zoom about the middle of the view, where the scroll bars that come with the zoom leave
// it: a picture's middle stays in the view's middle however far in the user goes.
TEST_F(ImageWindowView, ZoomKeysKeepThePointInTheMiddleOfTheView)
{
    const ImagePtr image = Quadrants(480, 360);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    Activate(window);
    // Sixteen steps: pixels of 35 screen pixels, not yet written with their values. Each step
    // rounds the pan to a whole screen pixel, so the middle may wander by a fraction of a pixel.
    // Key by key, each handled to its end (the scroll bars laid out) before the next, as typed.
    for (int step = 0; step < 16; ++step) {
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QApplication::processEvents();
    }
    ASSERT_GT(window->Scale(), 30.0);
    const QImage shown = OnScreen(window);
    const QPoint middle(window->viewport()->width() / 2, window->viewport()->height() / 2);
    EXPECT_EQ(ColourAt(shown, middle.x() - 12, middle.y() - 12), QColor(0, 0, 255));
    EXPECT_EQ(ColourAt(shown, middle.x() + 12, middle.y() - 12), QColor(0, 255, 0));
    EXPECT_EQ(ColourAt(shown, middle.x() - 12, middle.y() + 12), QColor(255, 0, 0));
    EXPECT_EQ(ColourAt(shown, middle.x() + 12, middle.y() + 12), QColor(255, 255, 255));
}

TEST_F(ImageWindowView, ZoomStopsAtActualSizeAndAtTheFit)
{
    const QSize room = LaidOutArea(Available().size() * 4);
    const QSize picture(room.width() * 5 / 4, room.height() * 5 / 4);
    const ImagePtr image = Quadrants(picture.width(), picture.height());
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    const double fit = LaidOut(picture).scale;
    ASSERT_DOUBLE_EQ(window->Scale(), fit) << "shown first fitted";
    ASSERT_GT(fit, 0.5);
    ASSERT_LT(fit, 1.0);
    window->ZoomAt(2.0, QPointF(10, 10));
    EXPECT_DOUBLE_EQ(window->Scale(), 1.0);
    window->ZoomAt(2.0, QPointF(10, 10));
    EXPECT_DOUBLE_EQ(window->Scale(), 2.0);
    window->ZoomAt(1.0 / 8, QPointF(10, 10));
    EXPECT_DOUBLE_EQ(window->Scale(), 1.0);
    window->ZoomAt(1.0 / 8, QPointF(10, 10));
    EXPECT_DOUBLE_EQ(window->Scale(), fit);
    EXPECT_TRUE(window->Fitting());
}

TEST_F(ImageWindowView, ControlWheelZoomsAroundThePointer)
{
    const ImagePtr image = Quadrants(4000, 2000);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    window->ShowActualSize();
    QWidget* view = window->viewport();
    const QPointF pointer(300, 100);
    const QPointF under = (pointer - QPointF(window->PictureOffset())) / window->Scale();

    QWheelEvent notch(pointer, QPointF(view->mapToGlobal(pointer.toPoint())), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &notch);
    EXPECT_DOUBLE_EQ(window->Scale(), 1.25);
    const QPointF after = (pointer - QPointF(window->PictureOffset())) / window->Scale();
    EXPECT_NEAR(after.x(), under.x(), 1.0);
    EXPECT_NEAR(after.y(), under.y(), 1.0);

    // Without Ctrl the wheel scrolls.
    const int top = window->verticalScrollBar()->value();
    QWheelEvent scroll(pointer, QPointF(view->mapToGlobal(pointer.toPoint())), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &scroll);
    EXPECT_DOUBLE_EQ(window->Scale(), 1.25);
    EXPECT_GT(window->verticalScrollBar()->value(), top);
}

TEST_F(ImageWindowView, DraggingPansAPictureLargerThanTheWindow)
{
    const ImagePtr image = Quadrants(4000, 2000);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    window->ShowActualSize();  // around the middle of the picture
    QApplication::processEvents();  // the scroll bars come
    QWidget* view = window->viewport();
    const QPoint before = window->PictureOffset();

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    QMouseEvent move(QEvent::MouseMove, QPointF(250, 120), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(250, 120));
    EXPECT_EQ(window->PictureOffset(), before + QPoint(-150, -80));

    // Dragged as far as it goes, the picture's bottom-right corner meets the window's.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(700, 350));
    QMouseEvent far(QEvent::MouseMove, QPointF(-3000, -3000), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &far);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(-3000, -3000));
    const QImage shown = OnScreen(window);
    EXPECT_EQ(ColourAt(shown, view->width() - 1, view->height() - 1), QColor(255, 255, 255));
    EXPECT_EQ(window->PictureOffset(), QPoint(view->width() - 4000, view->height() - 2000));
}

}  // namespace
