// The samples a pixel of a window's picture has, told by its format once for everything that
// reads the picture (values under the mouse, values in the pixels, scaling, saving): a format the
// windows do not make has none, and nothing reads it.

#include "platform/cv/windows/PictureCopy.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureChannels, OfEachFormat)
{
    const struct {
        QImage::Format format;
        int channels;
    } cases[] = {
        {QImage::Format_BGR888, 3},  {QImage::Format_Grayscale8, 1}, {QImage::Format_RGB888, 0},
        {QImage::Format_RGB32, 0},   {QImage::Format_Indexed8, 0},   {QImage::Format_Grayscale16, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChannelsOf(QImage(4, 3, c.format)), c.channels) << c.format;
    }
    EXPECT_EQ(ChannelsOf(QImage()), 0) << "no picture";
}

}  // namespace
