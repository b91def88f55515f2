// OpenCV's clone and erosion in the forms the system calls: the same results, and a null image or
// false where OpenCV would throw.

#include <gtest/gtest.h>

#include <opencv2/imgproc/imgproc_c.h>

#include "platform/cv/calls/CloneAndErode.h"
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

// What a clone keeps besides the pixels, at a small size and at a photo's, whose memory is set up
// for huge pages before the copy.
TEST(ImageCalls, CloneKeepsTheHeaderAtAnySize)
{
    for (const CvSize size : {cvSize(23, 9), cvSize(2001, 1500)}) {
        SCOPED_TRACE(size.width);
        const ImagePtr image = RandomImage(size.width, size.height, 3, 5);
        image->origin = IPL_ORIGIN_BL;
        cvSetImageROI(image.get(), cvRect(3, 2, 11, 5));
        const ImagePtr clone(CloneImageOrNull(image.get()));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->origin, IPL_ORIGIN_BL);
        ASSERT_NE(clone->roi, nullptr);
        EXPECT_NE(clone->roi, image->roi);
        EXPECT_EQ(clone->roi->xOffset, 3);
        EXPECT_EQ(clone->roi->yOffset, 2);
        EXPECT_EQ(clone->roi->width, 11);
        EXPECT_EQ(clone->roi->height, 5);
        EXPECT_EQ(clone->imageDataOrigin, clone->imageData);
        EXPECT_EQ(Bytes(clone.get()), Bytes(image.get()));
    }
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
