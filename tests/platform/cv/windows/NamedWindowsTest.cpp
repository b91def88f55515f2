// The image windows as the system uses them: known by name, a copy kept, sized to the picture,
// made again after the user closed them.

#include <thread>

#include "tests/platform/cv/windows/WindowTestSupport.h"

namespace {

const char* const kOriginal = "Immagine Originale";
const char* const kResult = "Immagine Risultante";

using ImageWindows = WindowTest;

TEST_F(ImageWindows, NamedWindowIsMadeOnceAndTitledExactly)
{
    for (const char* name : {kOriginal, kResult, "a [*] b", "  spaced  "}) {
        EXPECT_EQ(WindowNamed(name), nullptr) << name;
        EXPECT_TRUE(cvNamedWindow(name, CV_WINDOW_AUTOSIZE)) << name;
        ImageWindow* window = WindowNamed(name);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_TRUE(cvNamedWindow(name, CV_WINDOW_AUTOSIZE)) << name;
        EXPECT_EQ(WindowNamed(name), window) << name;
        ASSERT_TRUE(cvShowImage(name, RandomImage(5, 4).get()));
        // What the window system is given as the title, placeholder and all.
        EXPECT_EQ(window->windowHandle()->title(), QString::fromLatin1(name)) << name;
    }
}

TEST_F(ImageWindows, AreaIsExactlyThePicturePixelForPixel)
{
    const ImagePtr image = RandomImage(23, 9);  // 69 bytes a row and 3 alignment bytes
    ASSERT_TRUE(cvShowImage(kOriginal, image.get()));
    ImageWindow* window = WindowNamed(kOriginal);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(23, 9));
    EXPECT_EQ(window->Scale(), 1.0);
    EXPECT_EQ(OnScreen(window), RgbOf(image.get()));
}

TEST_F(ImageWindows, KeepsItsOwnCopyOfThePicture)
{
    ImagePtr image = RandomImage(40, 30);
    const QImage expected = RgbOf(image.get());
    ASSERT_TRUE(cvShowImage(kResult, image.get()));
    // The caller changes and then releases its image: the window goes on showing what it was shown.
    std::fill(image->imageData, image->imageData + image->imageSize, 0);
    image.reset();
    ImageWindow* window = WindowNamed(kResult);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Picture().convertToFormat(QImage::Format_RGB888), expected);
    EXPECT_EQ(OnScreen(window), expected);
}

// Click after click the result has the same size: the window writes it over its own copy rather
// than taking new memory for each (which a large picture pays for in page faults).
TEST_F(ImageWindows, PictureOfTheSameSizeTakesNoNewMemory)
{
    ASSERT_TRUE(cvShowImage(kResult, RandomImage(40, 30, 3, 1).get()));
    ImageWindow* window = WindowNamed(kResult);
    ASSERT_NE(window, nullptr);
    const uchar* memory = window->Picture().constBits();
    const ImagePtr next = RandomImage(40, 30, 3, 2);
    ASSERT_TRUE(cvShowImage(kResult, next.get()));
    EXPECT_EQ(window->Picture().constBits(), memory);
    EXPECT_EQ(OnScreen(window), RgbOf(next.get()));
}

TEST_F(ImageWindows, PictureOfAnotherSizeResizesTheWindowAndOneOfTheSameSizeKeepsItsView)
{
    ASSERT_TRUE(cvShowImage(kResult, RandomImage(40, 30, 3, 1).get()));
    ImageWindow* window = WindowNamed(kResult);
    ASSERT_NE(window, nullptr);
    window->ZoomIn();
    const double zoomed = window->Scale();
    ASSERT_GT(zoomed, 1.0);

    const ImagePtr same = RandomImage(40, 30, 3, 2);
    ASSERT_TRUE(cvShowImage(kResult, same.get()));
    EXPECT_EQ(WindowNamed(kResult), window);
    EXPECT_EQ(window->size(), QSize(40, 30));
    EXPECT_EQ(window->Scale(), zoomed);
    EXPECT_EQ(window->Picture().convertToFormat(QImage::Format_RGB888), RgbOf(same.get()));

    for (const QSize size : {QSize(64, 20), QSize(7, 50)}) {
        const ImagePtr other = RandomImage(size.width(), size.height());
        ASSERT_TRUE(cvShowImage(kResult, other.get()));
        EXPECT_EQ(WindowNamed(kResult), window);
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(window->Scale(), 1.0);
        EXPECT_EQ(OnScreen(window), RgbOf(other.get()));
    }
}

TEST_F(ImageWindows, WindowTheUserClosedOpensAgainAtTheNextShowWhereItWas)
{
    ASSERT_TRUE(cvShowImage(kResult, RandomImage(30, 20).get()));
    ImageWindow* window = WindowNamed(kResult);
    ASSERT_NE(window, nullptr);
    window->move(window->pos() + QPoint(31, 17));
    const QPoint placed = window->pos();
    ASSERT_TRUE(window->close());  // the close button
    EXPECT_EQ(WindowNamed(kResult), nullptr);
    EXPECT_TRUE(window->Picture().isNull());  // its copy is not kept for nothing

    const ImagePtr next = RandomImage(30, 20, 3, 5);
    ASSERT_TRUE(cvNamedWindow(kResult, CV_WINDOW_AUTOSIZE));
    ASSERT_TRUE(cvShowImage(kResult, next.get()));
    ASSERT_EQ(WindowNamed(kResult), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), placed);
    EXPECT_EQ(OnScreen(window), RgbOf(next.get()));

    // A show alone, without asking for the window first, makes it again too.
    ASSERT_TRUE(window->close());
    ASSERT_TRUE(cvShowImage(kResult, next.get()));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ImageWindows, DestroyedWindowsAreGone)
{
    ASSERT_TRUE(cvShowImage(kOriginal, RandomImage(8, 8).get()));
    ASSERT_TRUE(cvShowImage(kResult, RandomImage(8, 8).get()));
    cvDestroyWindow(kOriginal);
    EXPECT_EQ(WindowNamed(kOriginal), nullptr);
    EXPECT_NE(WindowNamed(kResult), nullptr);
    cvDestroyWindow("never made");
    cvDestroyAllWindows();
    EXPECT_EQ(WindowNamed(kResult), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_EQ(dynamic_cast<ImageWindow*>(widget), nullptr) << "an image window outlived its destruction";
    }
}

// Images whose pixels the window can read, in every way an IplImage may lay them out.
TEST_F(ImageWindows, ShowsEveryLayoutOfEightBitSamplesTheRightWayUp)
{
    const ImagePtr colour = RandomImage(11, 6, 3, 7);
    const ImagePtr grey = RandomImage(13, 5, 1, 8);

    ImagePtr upsideDown(cvCloneImage(colour.get()));
    upsideDown->origin = IPL_ORIGIN_BL;  // rows stored bottom first
    const QImage upright = RgbOf(colour.get()).mirrored(false, true);

    ImagePtr withRegion(cvCloneImage(colour.get()));
    cvSetImageROI(withRegion.get(), cvRect(2, 1, 5, 3));
    const QImage region = RgbOf(colour.get()).copy(2, 1, 5, 3);

    const struct {
        const char* what;
        const IplImage* image;
        QImage expected;
    } cases[] = {
        {"colour, padded rows", colour.get(), RgbOf(colour.get())},
        {"grey", grey.get(), RgbOf(grey.get())},
        {"bottom row first", upsideDown.get(), upright},
        {"region of interest", withRegion.get(), region},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(cvShowImage(kOriginal, c.image)) << c.what;
        ImageWindow* window = WindowNamed(kOriginal);
        ASSERT_NE(window, nullptr) << c.what;
        EXPECT_EQ(OnScreen(window), c.expected) << c.what;
    }
}

TEST_F(ImageWindows, UnusableImagesLeaveTheWindowAsItWas)
{
    const ImagePtr shown = RandomImage(9, 7);
    ASSERT_TRUE(cvShowImage(kOriginal, shown.get()));
    ImageWindow* window = WindowNamed(kOriginal);
    ASSERT_NE(window, nullptr);

    ImagePtr twoChannels(cvCreateImage(cvSize(4, 4), IPL_DEPTH_8U, 2));
    ImagePtr sixteenBits(cvCreateImage(cvSize(4, 4), IPL_DEPTH_16U, 3));
    ImagePtr shortRows = RandomImage(6, 4);
    shortRows->widthStep = 6;  // less than one row of pixels
    ImagePtr noPixels = RandomImage(6, 4);
    char* const pixels = noPixels->imageData;
    noPixels->imageData = nullptr;
    ImagePtr regionOutside = RandomImage(6, 4);
    cvSetImageROI(regionOutside.get(), cvRect(4, 2, 2, 1));
    regionOutside->roi->width = 6;  // reaches past the last column

    const struct {
        const char* what;
        const IplImage* image;
    } cases[] = {
        {"null", nullptr},
        {"two channels", twoChannels.get()},
        {"16-bit samples", sixteenBits.get()},
        {"rows shorter than their pixels", shortRows.get()},
        {"no pixel data", noPixels.get()},
        {"region of interest outside the image", regionOutside.get()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(cvShowImage(kOriginal, c.image)) << c.what;
        EXPECT_FALSE(cvShowImage("made by a show", c.image)) << c.what;
        EXPECT_EQ(WindowNamed("made by a show"), nullptr) << c.what;
        EXPECT_EQ(WindowNamed(kOriginal), window) << c.what;
        EXPECT_EQ(OnScreen(window), RgbOf(shown.get())) << c.what;
    }
    noPixels->imageData = pixels;
    EXPECT_FALSE(cvShowImage(nullptr, shown.get()));
    EXPECT_FALSE(cvNamedWindow(nullptr));
}

// Qt's widgets live on the application's thread; a call from any other makes no window.
TEST_F(ImageWindows, CallsFromAnotherThreadDoNothing)
{
    const ImagePtr image = RandomImage(5, 5);
    bool named = true;
    bool shown = true;
    void* handle = &named;
    std::thread other([&] {
        named = cvNamedWindow(kResult);
        shown = cvShowImage(kResult, image.get());
        handle = cvGetWindowHandle(kResult);
        cvDestroyAllWindows();
    });
    other.join();
    EXPECT_FALSE(named);
    EXPECT_FALSE(shown);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(WindowNamed(kResult), nullptr);
}

}  // namespace
