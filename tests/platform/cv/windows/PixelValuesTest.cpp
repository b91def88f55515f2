// The values of a picture's pixels, under the mouse and inside the pixels once they are large
// enough, and the zoom shown for a moment when it changes.

#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/platform/cv/windows/WindowTestSupport.h"

namespace {

const char* const kName = "Immagine Risultante";

using PixelValues = WindowBesideADialog;

// A picture whose pixels name themselves: blue is the column, green the row (both below 256), red
// a third value, so that a text naming a pixel and its samples can be checked against itself.
ImagePtr SelfNaming(int width, int height, int channels = 3)
{
    ImagePtr image(cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, channels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = Row(image.get(), y) + channels * x;
            if (channels == 1) {
                p[0] = static_cast<unsigned char>((x + y) % 256);
            } else {
                p[0] = static_cast<unsigned char>(x % 256);
                p[1] = static_cast<unsigned char>(y % 256);
                p[2] = static_cast<unsigned char>((7 * x + 3 * y) % 256);
            }
        }
    }
    return image;
}

std::string Expected(const IplImage* image, int x, int y)
{
    const unsigned char* p = Row(image, y) + image->nChannels * x;
    char text[96];
    if (image->nChannels == 1) {
        std::snprintf(text, sizeof text, "x %d, y %d \u00b7 grigio %d", x, y, p[0]);
    } else {
        std::snprintf(text, sizeof text, "x %d, y %d \u00b7 B %d G %d R %d", x, y, p[0], p[1], p[2]);
    }
    return text;
}

// What the tooltip says after the mouse rested at `point` of the window's view: "" for none.
std::string TipAt(ImageWindow* window, QPoint at)
{
    QWidget* view = window->viewport();
    QHelpEvent rest(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &rest);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

TEST_F(PixelValues, TooltipNamesThePixelUnderTheMouseAndItsSamples)
{
    const ImagePtr image = SelfNaming(200, 120);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    // 1:1, the window the picture's size: a point's pixel is the point.
    for (const QPoint pixel : {QPoint(0, 0), QPoint(120, 45), QPoint(199, 119)}) {
        EXPECT_EQ(TipAt(window, pixel), Expected(image.get(), pixel.x(), pixel.y()));
    }

    // Zoomed 4 times about a pixel's corner: the corner stays there, and the pixel's neighbours
    // are 4 screen pixels away.
    const QPoint anchor(100, 60);
    window->ZoomAt(4.0, anchor);
    ASSERT_EQ(window->Scale(), 4.0);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            for (const QPoint inside : {QPoint(0, 0), QPoint(3, 3)}) {
                EXPECT_EQ(TipAt(window, anchor + QPoint(4 * dx, 4 * dy) + inside), Expected(image.get(), 100 + dx, 60 + dy))
                    << dx << ", " << dy;
            }
        }
    }
    QToolTip::hideText();
}

TEST_F(PixelValues, TooltipInAPictureScaledDownToFit)
{
    // Larger than any screen the tests run on: shown scaled down, the pixel under a point is the
    // point over the scale. Its picture pixels name themselves modulo 256, the rest of the text
    // is checked against the picture.
    const QSize picture(6000, 4000);
    const ImagePtr image = SelfNaming(picture.width(), picture.height());
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    const double fit = LaidOut(picture).scale;
    ASSERT_EQ(window->Scale(), fit);
    for (const QPoint point : {QPoint(10, 20), QPoint(301, 177), QPoint(window->width() - 1, 5)}) {
        const std::string tip = TipAt(window, point);
        int x = -1, y = -1;
        ASSERT_EQ(std::sscanf(tip.c_str(), "x %d, y %d", &x, &y), 2) << tip;
        EXPECT_NEAR(x, point.x() / fit, 1.0) << tip;
        EXPECT_NEAR(y, point.y() / fit, 1.0) << tip;
        EXPECT_EQ(tip, Expected(image.get(), x, y));
    }
    QToolTip::hideText();
}

TEST_F(PixelValues, TooltipOfAGreyPicture)
{
    const ImagePtr image = SelfNaming(50, 40, 1);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TipAt(window, QPoint(30, 20)), Expected(image.get(), 30, 20));
    QToolTip::hideText();
}

TEST_F(PixelValues, TooltipFollowsTheMouseAndGoesOffThePicture)
{
    const ImagePtr image = SelfNaming(60, 40);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    // The user makes the window larger than the picture, which stays in its middle.
    window->resize(160, 140);
    QApplication::processEvents();
    const QPoint corner((160 - 60) / 2, (140 - 40) / 2);
    QWidget* view = window->viewport();

    ASSERT_EQ(TipAt(window, corner + QPoint(10, 10)), Expected(image.get(), 10, 10));
    // Moving on: the tip says the new pixel at once.
    const QPointF next = corner + QPointF(25, 30);
    QMouseEvent move(QEvent::MouseMove, next, QPointF(view->mapToGlobal(next.toPoint())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(QToolTip::text().toStdString(), Expected(image.get(), 25, 30));
    // Resting beside the picture shows nothing, and takes the tip away.
    const auto tipGone = [] { return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000); };
    for (const QPoint off : {corner - QPoint(1, 1), corner + QPoint(60, 0), corner + QPoint(0, 40)}) {
        ASSERT_EQ(TipAt(window, corner + QPoint(1, 1)), Expected(image.get(), 1, 1));
        TipAt(window, off);
        EXPECT_TRUE(tipGone()) << "still up at " << testing::PrintToString(off);
    }
    // Leaving the window takes it away too.
    ASSERT_EQ(TipAt(window, corner + QPoint(1, 1)), Expected(image.get(), 1, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_TRUE(tipGone());
}

// A small picture with pixels to tell apart, zoomed until a pixel is 64 screen pixels, in a window
// large enough for all of it, in the window's middle.
class ValuesInPixels : public PixelValues {
protected:
    static constexpr int kCell = 64;

    void SetUp() override
    {
        PixelValues::SetUp();
        m_image.reset(cvCreateImage(cvSize(8, 6), IPL_DEPTH_8U, 3));
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) Set(x, y, 128, 128, 128);
        }
        Set(0, 0, 255, 255, 255);
        Set(1, 0, 0, 0, 0);
        Set(2, 0, 12, 200, 40);
        Set(3, 0, 12, 200, 40);  // the same values as its left neighbour
        Set(4, 0, 12, 200, 41);  // one sample apart
        Set(5, 0, 0, 0, 255);    // red: dark text
        Set(6, 0, 255, 0, 0);    // blue: light text
        ASSERT_TRUE(cvShowImage(kName, m_image.get()));
        m_window = WindowNamed(kName);
        ASSERT_NE(m_window, nullptr);
        m_window->resize(600, 450);
        QApplication::processEvents();
    }

    void Set(int x, int y, int b, int g, int r)
    {
        unsigned char* p = Row(m_image.get(), y) + 3 * x;
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
    }

    // Where pixel (x, y) is on the screen once zoomed to kCell: the 512 x 384 picture in the
    // middle of 600 x 450.
    static QRect Cell(int x, int y) { return {(600 - 8 * kCell) / 2 + kCell * x, (450 - 6 * kCell) / 2 + kCell * y, kCell, kCell}; }

    // The pixel's own colour on the screen.
    QColor Own(int x, int y) const
    {
        const int channels = m_image->nChannels;
        const unsigned char* p = Row(m_image.get(), y) + channels * x;
        return channels == 1 ? QColor(p[0], p[0], p[0]) : QColor(p[2], p[1], p[0]);
    }

    // How many screen pixels inside the cell are far from the pixel's own colour: text.
    int Written(const QImage& shown, int x, int y) const
    {
        const QColor own = Own(x, y);
        int written = 0;
        const QRect cell = Cell(x, y);
        for (int v = cell.top(); v <= cell.bottom(); ++v) {
            for (int u = cell.left(); u <= cell.right(); ++u) {
                const QColor c = shown.pixelColor(u, v);
                if (std::abs(c.red() - own.red()) + std::abs(c.green() - own.green()) + std::abs(c.blue() - own.blue()) > 150) {
                    ++written;
                }
            }
        }
        return written;
    }

    // The cell's text alone: white where it is written, black elsewhere.
    QImage TextIn(const QImage& shown, int x, int y) const
    {
        const QColor own = Own(x, y);
        const QRect cell = Cell(x, y);
        QImage text(cell.size(), QImage::Format_Grayscale8);
        for (int v = 0; v < cell.height(); ++v) {
            for (int u = 0; u < cell.width(); ++u) {
                const QColor c = shown.pixelColor(cell.left() + u, cell.top() + v);
                const int away = std::abs(c.red() - own.red()) + std::abs(c.green() - own.green()) + std::abs(c.blue() - own.blue());
                text.setPixelColor(u, v, away > 150 ? Qt::white : Qt::black);
            }
        }
        return text;
    }

    // Whether the text in the cell is dark (else light): the mean of the pixels that are text.
    static bool DarkText(const QImage& shown, const QRect& cell, const QColor& own)
    {
        long sum = 0, count = 0;
        for (int v = cell.top(); v <= cell.bottom(); ++v) {
            for (int u = cell.left(); u <= cell.right(); ++u) {
                const QColor c = shown.pixelColor(u, v);
                if (c == own) continue;
                sum += c.red() + c.green() + c.blue();
                ++count;
            }
        }
        return count > 0 && sum / count < (own.red() + own.green() + own.blue());
    }

    ImagePtr m_image;
    ImageWindow* m_window = nullptr;
};

TEST_F(ValuesInPixels, AreWrittenInEveryPixelInAShadeThatReads)
{
    m_window->ZoomAt(kCell, QPointF(0, 0));
    ASSERT_EQ(m_window->Scale(), kCell);
    ASSERT_TRUE(m_window->ShowsValuesInPixels());
    // The zoom's percent, over the top-right pixels for a moment, gone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->ZoomShown().isEmpty(); }, 5000));
    const QImage shown = OnScreen(m_window);

    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Text, but no more than a third of the cell: the pixel's colour still shows.
            const int written = Written(shown, x, y);
            EXPECT_GT(written, 20) << x << ", " << y;
            EXPECT_LT(written, kCell * kCell / 3) << x << ", " << y;
        }
    }
    const struct {
        int x;
        QColor own;
        bool dark;
    } shades[] = {
        {0, QColor(255, 255, 255), true}, {1, QColor(0, 0, 0), false}, {5, QColor(255, 0, 0), true},
        {6, QColor(0, 0, 255), false},    {7, QColor(128, 128, 128), true},
    };
    for (const auto& s : shades) EXPECT_EQ(DarkText(shown, Cell(s.x, 0), s.own), s.dark) << s.x;

    // The text says the values: the same values are written alike, other values otherwise, and
    // the lines of the samples that are the same alike.
    EXPECT_EQ(TextIn(shown, 2, 0), TextIn(shown, 3, 0));
    EXPECT_NE(TextIn(shown, 3, 0), TextIn(shown, 4, 0));
    const QRect topTwoLines(0, 0, kCell, kCell / 2);
    EXPECT_EQ(TextIn(shown, 3, 0).copy(topTwoLines), TextIn(shown, 4, 0).copy(topTwoLines));
}

TEST_F(ValuesInPixels, GreyPixelsShowTheirOneValue)
{
    m_image.reset(cvCreateImage(cvSize(8, 6), IPL_DEPTH_8U, 1));
    for (int y = 0; y < 6; ++y) std::fill(Row(m_image.get(), y), Row(m_image.get(), y) + 8, 128);
    Row(m_image.get(), 0)[0] = 200;
    Row(m_image.get(), 0)[1] = 200;
    Row(m_image.get(), 0)[2] = 201;
    Row(m_image.get(), 0)[3] = 20;
    ASSERT_TRUE(cvShowImage(kName, m_image.get()));
    m_window->ZoomAt(kCell, QPointF(0, 0));
    ASSERT_TRUE(m_window->ShowsValuesInPixels());
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->ZoomShown().isEmpty(); }, 5000));
    const QImage shown = OnScreen(m_window);

    // One line: text, less of it than a colour pixel's three lines take.
    EXPECT_GT(Written(shown, 0, 0), 10);
    EXPECT_LT(Written(shown, 0, 0), kCell * kCell / 10);
    EXPECT_EQ(TextIn(shown, 0, 0), TextIn(shown, 1, 0));
    EXPECT_NE(TextIn(shown, 1, 0), TextIn(shown, 2, 0));
    EXPECT_TRUE(DarkText(shown, Cell(0, 0), Own(0, 0)));
    EXPECT_FALSE(DarkText(shown, Cell(3, 0), Own(3, 0)));
}

// What the X server holds of the window's view now: what incremental paints left there, not a
// paint of the whole view made for the asking.
QImage ViewOnScreen(ImageWindow* window)
{
    QTest::qWait(50);
    const QRect view = window->viewport()->geometry();
    return window->screen()
        ->grabWindow(window->winId(), view.x(), view.y(), view.width(), view.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB888);
}

// A pan moves what is on the screen and paints the strips it uncovers, labels and all: after
// diagonal steps of sizes that are no part of a pixel's, every label is whole and written once,
// as a paint of the whole view writes it.
TEST_F(PixelValues, PanningWhileValuesShowLeavesTheViewAsAWholePaintDoes)
{
    const ImagePtr image = SelfNaming(60, 40);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    window->resize(600, 450);
    QApplication::processEvents();
    // In through the stop at the fit, to pixels of 64 screen pixels.
    for (int step = 0; step < 4 && window->Scale() < 64; ++step) window->ZoomAt(64 / window->Scale(), QPointF(0, 0));
    ASSERT_EQ(window->Scale(), 64);
    ASSERT_TRUE(window->ShowsValuesInPixels());
    ASSERT_TRUE(QTest::qWaitFor([window] { return window->ZoomShown().isEmpty(); }, 5000));
    QScrollBar* across = window->horizontalScrollBar();
    QScrollBar* down = window->verticalScrollBar();
    for (int step = 0; step < 14; ++step) {
        across->setValue(across->value() + 23);
        down->setValue(down->value() + 11);
        QApplication::processEvents();
    }
    ASSERT_EQ(across->value(), 14 * 23);
    const QImage panned = ViewOnScreen(window);
    window->viewport()->repaint();
    const QImage whole = ViewOnScreen(window);
    ASSERT_FALSE(whole.isNull());
    int differ = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) differ += panned.pixel(x, y) != whole.pixel(x, y);
    }
    EXPECT_EQ(differ, 0) << "screen pixels that the pan left otherwise than a whole paint";
}

TEST_F(ValuesInPixels, NotWrittenWhilePixelsAreSmall)
{
    m_window->ZoomAt(16, QPointF(0, 0));
    ASSERT_EQ(m_window->Scale(), 16);
    EXPECT_FALSE(m_window->ShowsValuesInPixels());
    const QImage shown = OnScreen(m_window);
    const QRect cell((600 - 8 * 16) / 2, (450 - 6 * 16) / 2, 16, 16);
    for (int v = cell.top(); v <= cell.bottom(); ++v) {
        for (int u = cell.left(); u <= cell.right(); ++u) ASSERT_EQ(shown.pixelColor(u, v), QColor(255, 255, 255));
    }
}

TEST_F(PixelValues, ZoomIsShownForAMomentAndNeverInTheTitle)
{
    const ImagePtr image = Quadrants(600, 400);
    ASSERT_TRUE(cvShowImage(kName, image.get()));
    ImageWindow* window = WindowNamed(kName);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ZoomShown(), "") << "a picture shown is no change of zoom";

    window->ZoomAt(2.0, QPointF(450, 100));  // in the green quadrant
    EXPECT_EQ(window->ZoomShown(), "200 %");
    EXPECT_EQ(window->windowTitle(), QString::fromLatin1(kName));
    // In the top-right corner, over the picture: not all of it green.
    const QImage shown = OnScreen(window);
    const QRect corner(window->viewport()->width() - 80, 0, 80, 50);
    int covered = 0;
    for (int v = corner.top(); v <= corner.bottom(); ++v) {
        for (int u = corner.left(); u <= corner.right(); ++u) covered += shown.pixelColor(u, v) != QColor(0, 255, 0);
    }
    EXPECT_GT(covered, 200);

    ASSERT_TRUE(QTest::qWaitFor([window] { return window->ZoomShown().isEmpty(); }, 5000)) << "it never went";
    const QImage after = OnScreen(window);
    for (int v = corner.top(); v <= corner.bottom(); ++v) {
        for (int u = corner.left(); u <= corner.right(); ++u) ASSERT_EQ(after.pixelColor(u, v), QColor(0, 255, 0));
    }

    window->FitToWindow();
    EXPECT_EQ(window->ZoomShown(), "100 %");
}

}  // namespace
