// OpenCV's clone and erosion in the forms the system calls: the same results, and a null image or
// false where OpenCV would throw.

#include <gtest/gtest.h>

#include <opencv2/imgproc/imgproc_c.h>

#include "platform/cv/ImageCalls.h"
#include "support/ImageFixtures.h"

namespace {

TEST(ImageCalls, CloneIsACopyOfItsOwn)
{
    const ImagePtr image = RandomImage(23, 9);
    const ImagePtr clone(CloneImageOrNull(image.get()));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->imageData, image->imageData);
    EXPECT_EQ(clone->widthStep, image->widthStep);
    EXPECT_EQ(Bytes(clone.get()), Bytes(image.get()));
    EXPECT_EQ(CloneImageOrNull(nullptr), nullptr);
}

TEST(ImageCalls, ErosionInPlaceIsOpenCVs)
{
    const ImagePtr image = RandomImage(31, 17);
    const ImagePtr expected(cvCloneImage(image.get()));
    cvErode(expected.get(), expected.get(), nullptr, 2);
    ASSERT_TRUE(ErodeInPlace(image.get(), 2));
    EXPECT_EQ(Bytes(image.get()), Bytes(expected.get()));
}

// cvErode throws on these; the call says it could not erode instead.
TEST(ImageCalls, ErosionThatCannotRunSaysSo)
{
    IplImage* header = cvCreateImageHeader(cvSize(8, 8), IPL_DEPTH_8U, 3);  // no pixels
    ImagePtr noPixels(header);
    ImagePtr wrongDepth(cvCreateImage(cvSize(8, 8), IPL_DEPTH_32S, 3));
    const struct {
        const char* what;
        IplImage* image;
    } cases[] = {
        {"null", nullptr},
        {"a header without pixels", noPixels.get()},
        {"32-bit integer samples", wrongDepth.get()},
    };
    for (const auto& c : cases) {
        bool eroded = true;
        EXPECT_NO_THROW(eroded = ErodeInPlace(c.image, 2)) << c.what;
        EXPECT_FALSE(eroded) << c.what;
    }
}

}  // namespace
