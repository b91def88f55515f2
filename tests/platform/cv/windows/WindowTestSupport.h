#pragma once
// Helpers for the image-window tests: the window behind a name, what it shows on the screen, and
// pictures whose parts can be told apart after scaling.

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

#include <opencv2/core/core_c.h>

#include "platform/cv/windows/ImageWindow.h"
#include "platform/cv/windows/NamedWindows.h"
#include "platform/cv/windows/PictureGeometry.h"
#include "platform/cv/windows/WindowLayout.h"
#include "support/GeometryPrinting.h"
#include "support/ImageFixtures.h"

inline ImageWindow* WindowNamed(const char* name)
{
    return static_cast<ImageWindow*>(cvGetWindowHandle(name));
}

// The pixels of `image` as RGB, for comparison with what a window shows.
inline QImage RgbOf(const IplImage* image)
{
    const QImage::Format format = image->nChannels == 3 ? QImage::Format_BGR888 : QImage::Format_Grayscale8;
    return QImage(reinterpret_cast<const uchar*>(image->imageData), image->width, image->height, image->widthStep, format)
        .convertToFormat(QImage::Format_RGB888);
}

// What the window's area shows once the events due are handled (scroll bars come and go), as RGB.
inline QImage OnScreen(ImageWindow* window)
{
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

// The window becomes the active one, as after the user clicked it, so that its keys reach it.
// Without a window manager the X server gives the focus only to a window already mapped, and a
// request made before that is refused, so it is made again until the window has the focus.
inline void Activate(QWidget* window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (int attempt = 0; attempt < 50 && !window->isActiveWindow(); ++attempt) {
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 100)) break;
    }
    ASSERT_TRUE(window->isActiveWindow());
}

// The window resized as by the user's hand. The window system's word on the size it was shown at
// may still be on its way, and would undo a resize made before it: the size is asked for until it
// stays.
inline void ResizeByHand(QWidget* window, const QSize& size)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        window->resize(size);
        QTest::qWait(50);
        if (window->size() == size) break;
    }
    ASSERT_EQ(window->size(), size);
}

// A width x height picture in four flat quadrants: blue top-left, green top-right, red bottom-left,
// white bottom-right (BGR samples), so that the whole picture on the screen shows all four corners.
inline ImagePtr Quadrants(int width, int height)
{
    ImagePtr image(cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, 3));
    const unsigned char colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* c = colours[(y >= height / 2) * 2 + (x >= width / 2)];
            std::copy(c, c + 3, Row(image.get(), y) + 3 * x);
        }
    }
    return image;
}

inline QColor ColourAt(const QImage& shown, int x, int y)
{
    return shown.pixelColor(x, y);
}

// Every window goes before and after each test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { cvDestroyAllWindows(); }
    void TearDown() override { cvDestroyAllWindows(); }
};

// As in the program, a dialog is on the screen (in its middle) when pictures are shown: the image
// windows learn the window frame from it.
class WindowBesideADialog : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_dialog.setWindowTitle(QStringLiteral("Morvane"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        m_dialog.setGeometry(QRect(QPoint(0, 0), QSize(200, 150)).translated(screen.center() - QPoint(100, 75)));
        m_dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
        Activate(&m_dialog);
    }

    QMargins Frame() const
    {
        const QRect frame = m_dialog.frameGeometry();
        const QRect area = m_dialog.geometry();
        return {area.left() - frame.left(), area.top() - frame.top(), frame.right() - area.right(),
                frame.bottom() - area.bottom()};
    }

    // Where the layout puts the first window for `picture` beside this dialog, and at what scale.
    PictureWindowPlace LaidOut(const QSize& picture) const
    {
        const LayoutScreen screen{QGuiApplication::primaryScreen()->availableGeometry(), m_dialog.frameGeometry(),
                                  Frame(), m_dialog.devicePixelRatioF()};
        PictureWindowPlace place = LayOutPictures(screen, picture).windows[0];
        // A fitted window's scale is the one that fits the picture to its area, to the last bit.
        if (place.scale < 1.0) place.scale = FitScale(picture, ClientOf(place.frame, Frame()).size(), screen.ratio);
        return place;
    }
    // The first window's area for `picture`.
    QSize LaidOutArea(const QSize& picture) const { return ClientOf(LaidOut(picture).frame, Frame()).size(); }

    QDialog m_dialog;
};
