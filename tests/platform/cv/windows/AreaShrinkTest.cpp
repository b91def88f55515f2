// The screen's shrink of a picture: each screen pixel the mean of the picture pixels under it, as
// OpenCV's area resize makes it, in the screen's 32-bit layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "platform/cv/windows/AreaShrink.h"
#include "support/ImageFixtures.h"

namespace {

// Runs ShrinkByAveraging over one table of picture sizes, regions and target sizes, and checks the
// 32-bit pixels it writes. Both tests go through Shrink, which hands over a region of an image and
// collects the output in a Shrunk. Random pictures are held against OpenCV's area resize to within
// one level, in colour and in grey, while a picture of one colour must come back exactly.
struct Shrunk {
    int width, height;
    std::vector<std::uint8_t> pixels;  // 4 bytes a pixel, rows without padding

    // Widening y first keeps the offset out of int arithmetic. With width 7, At(2, 1) is byte 4 *
    // (7 + 2) = 36. Nothing checks the range of x and y.
    const std::uint8_t* At(int x, int y) const { return &pixels[4 * (static_cast<std::size_t>(y) * width + x)]; }
};

// Shrinks the region `part` of `image`, so that rows are read with the image's padding and from
// inside a larger picture.
Shrunk Shrink(const IplImage* image, cv::Rect part, int width, int height)
{
    // The start moves to the region's corner but the stride stays the whole image's: for the part
    // at (13, 7) in colour, 39 bytes into row 7.
    const PictureRows rows{Row(image, part.y) + part.x * image->nChannels, static_cast<std::size_t>(image->widthStep),
                           part.width, part.height, image->nChannels};
    Shrunk shrunk{width, height, std::vector<std::uint8_t>(4 * static_cast<std::size_t>(width) * height)};
    ShrinkByAveraging(rows, width, height, shrunk.pixels.data(), 4 * static_cast<std::size_t>(width));
    return shrunk;
}

cv::Mat AreaResized(const IplImage* image, cv::Rect part, int width, int height)
{
    cv::Mat resized;
    // The region is a view of the image's own pixels, so nothing is copied before the resize. The
    // zero factors make OpenCV derive the scale from the target size.
    cv::resize(cv::cvarrToMat(image)(part), resized, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    return resized;
}

struct ShrinkCase {
    const char* what;
    int pictureWidth, pictureHeight;
    cv::Rect part;
    int width, height;
};

// Each part must lie inside its picture and be no smaller than the target on either axis, since
// INTER_AREA averages only when shrinking.
const ShrinkCase kCases[] = {
    {"a photo's shape to a laptop's screen", 601, 403, {0, 0, 601, 403}, 157, 105},
    {"just under 1:1", 640, 480, {0, 0, 640, 480}, 639, 479},
    {"whole factors", 300, 200, {0, 0, 300, 200}, 100, 50},
    {"a part inside the picture", 500, 400, {13, 7, 451, 307}, 97, 113},
    {"a long strip to one row", 1000, 10, {0, 0, 1000, 10}, 7, 1},
    {"a column to one pixel", 3, 900, {0, 0, 3, 900}, 1, 1},
    {"one axis kept", 37, 1000, {0, 0, 37, 1000}, 37, 13},
};

TEST(ShrinkByAveraging, EachScreenPixelIsTheMeanOfThePicturePixelsUnderIt)
{
    for (const int channels : {3, 1}) {
        for (const ShrinkCase& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + (channels == 3 ? ", colour" : ", grey"));
            const ImagePtr image = RandomImage(c.pictureWidth, c.pictureHeight, channels, 7);
            const Shrunk shrunk = Shrink(image.get(), c.part, c.width, c.height);
            const cv::Mat expected = AreaResized(image.get(), c.part, c.width, c.height);
            int worst = 0;
            bool opaque = true;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const std::uint8_t* pixel = shrunk.At(x, y);
                    for (int s = 0; s < 3; ++s) {
                        // The expected image keeps the source's channels, while the output has 4
                        // bytes a pixel. At x = 5, s = 2 colour reads byte 17; grey reads byte 5
                        // for all three.
                        const int want = expected.ptr<std::uint8_t>(y)[x * channels + (channels == 3 ? s : 0)];
                        worst = std::max(worst, std::abs(pixel[s] - want));
                    }
                    opaque = opaque && pixel[3] == 0xff;
                }
            }
            // One level of difference leaves room for rounding.
            EXPECT_LE(worst, 1);
            EXPECT_TRUE(opaque);
        }
    }
}

// Plain areas keep their colour to the level, whatever the scale: no rounding drift.
TEST(ShrinkByAveraging, PlainColourStaysExactly)
{
    for (const ShrinkCase& c : kCases) {
        SCOPED_TRACE(c.what);
        ImagePtr image(cvCreateImage(cvSize(c.pictureWidth, c.pictureHeight), IPL_DEPTH_8U, 3));
        cvSet(image.get(), cvScalar(255, 1, 128));
        const Shrunk shrunk = Shrink(image.get(), c.part, c.width, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* pixel = shrunk.At(x, y);
                // Adds one per wrong pixel, however many of its channels differ.
                wrong += pixel[0] != 255 || pixel[1] != 1 || pixel[2] != 128;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
