// A program without a Qt application (a tool, a test of the image code) may still call the display
// functions: they make no window and do not crash.

#include <gtest/gtest.h>

#include "platform/cv/windows/NamedWindows.h"
#include "support/ImageFixtures.h"

TEST(ImageWindowsWithoutApplication, DoNothingAndSaySo)
{
    const ImagePtr image = RandomImage(6, 4);
    EXPECT_FALSE(cvNamedWindow("Immagine Originale", CV_WINDOW_AUTOSIZE));
    EXPECT_FALSE(cvShowImage("Immagine Originale", image.get()));
    EXPECT_EQ(cvGetWindowHandle("Immagine Originale"), nullptr);
    cvDestroyWindow("Immagine Originale");
    cvDestroyAllWindows();
}
