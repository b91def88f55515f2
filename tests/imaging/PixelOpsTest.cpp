/*
 * Checks the two pixel operations, whitening of green-dominant pixels and the edge map, against
 * small hand-worked images and against slow reference versions. The references take one iterator
 * step at a time and are compared with the real operations over many widths, heights and channel
 * counts. Pixels and RowValues convert between lists of numbers and image rows for the worked
 * cases. Other tests cover images too small to have anything to change, and an edge map that
 * cannot get memory for its working copy.
 */
#include "imaging/PixelOps.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/PixelIterator.h"
#include "support/ImageFixtures.h"

namespace {

// The operations written literally, one iterator step at a time: the oracle for the row-wise code.
void WhitenByIterator(IplImage* image)
{
    // A step of 3 bytes goes from one blue sample to the next, so this holds for 3-channel images
    // only. The zero region means the whole image.
    for (PixelIterator it(image, 0, 0, 0, 0); it.HasMore(); it.AdvanceBy(3)) {
        std::uint8_t* p = it.SampleAddress();
        if (p[1] > p[0] && p[1] > p[2]) p[0] = p[1] = p[2] = 255;
    }
}

// Reads from a snapshot because each output depends on the byte before it and on the row above,
// both of which would already be overwritten when working in place. The two iterators cover the
// same region and must advance together. Callers need a width of at least 2, since the region
// starts at pixel 1.
void EdgeMapByIterator(IplImage* image)
{
    IplImage* snapshot = cvCloneImage(image);
    PixelIterator a(snapshot, 1, 1, image->width - 2, image->height - 2);
    PixelIterator b(image, 1, 1, image->width - 2, image->height - 2);
    while (a.HasMore()) {
        // The sum of this byte and the one before it, minus the same sum one row up. The result
        // lies between -510 and 510, which is why its absolute value is reduced modulo 256.
        const int v = (a.Neighbour(-1, 0) + a.Neighbour(0, 0)) - (a.Neighbour(-1, -1) + a.Neighbour(0, -1));
        b.Sample() = static_cast<std::uint8_t>(std::abs(v) % 256);
        a.Advance();
        b.Advance();
    }
    cvReleaseImage(&snapshot);
}

// Builds an image from rows of sample values. The width comes from the first row alone, so all
// rows need the same length, a multiple of channels: 9 values with 3 channels make 3 pixels.
// Alignment bytes are not set.
ImagePtr Pixels(const std::vector<std::vector<int>>& rows, int channels = 3)
{
    const int width = static_cast<int>(rows[0].size()) / channels;
    ImagePtr image(cvCreateImage(cvSize(width, static_cast<int>(rows.size())), IPL_DEPTH_8U, channels));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < rows[r].size(); ++i) Row(image.get(), static_cast<int>(r))[i] = static_cast<std::uint8_t>(rows[r][i]);
    return image;
}

// Returns only the picture's samples, so undefined alignment bytes cannot disturb a comparison.
std::vector<int> RowValues(const IplImage* image, int row)
{
    const std::uint8_t* p = Row(image, row);
    return std::vector<int>(p, p + image->width * image->nChannels);
}

TEST(WhitenGreenDominant, WhitensOnlyStrictlyGreenDominantPixels)
{
    struct Case { std::vector<int> in, out; };
    const Case cases[] = {
        {{0, 1, 0}, {255, 255, 255}},
        {{10, 20, 20}, {10, 20, 20}},     // green equals red
        {{20, 20, 10}, {20, 20, 10}},     // green equals blue
        {{0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {255, 255, 255}},
        {{254, 255, 254}, {255, 255, 255}},
        {{0, 200, 201}, {0, 200, 201}},
        {{201, 200, 0}, {201, 200, 0}},
    };
    for (const Case& c : cases) {
        ImagePtr image = Pixels({c.in});
        WhitenGreenDominant(image.get());
        EXPECT_EQ(RowValues(image.get(), 0), c.out);
    }
}

TEST(WhitenGreenDominant, ImageWithoutRowsOrPixelsStaysUnchanged)
{
    for (CvSize size : {cvSize(4, 0), cvSize(0, 3)}) {
        IplImage header;
        cvInitImageHeader(&header, size, IPL_DEPTH_8U, 3);
        // The header borrows this buffer, which stays owned by the vector. Its bytes are all 7, so
        // a write anywhere in the 64 bytes shows up even though the image itself has no pixels.
        std::vector<char> data(64, 7);
        header.imageData = data.data();
        WhitenGreenDominant(&header);
        EXPECT_EQ(data, std::vector<char>(64, 7));
    }
}

TEST(ComputeEdgeMap, StoresTheAbsoluteDifferenceModulo256)
{
    // One channel, 4 x 3: the sample at row 1, byte 2 sees bytes 1, 2 of rows 1 and 0.
    struct Case { int above0, above1, now0, now1, expected; };
    const Case cases[] = {
        {0, 0, 255, 255, 254},   // 510
        {0, 0, 128, 128, 0},     // 256
        {255, 255, 0, 0, 254},   // -510
        {10, 20, 10, 20, 0},
        {0, 0, 1, 2, 3},
        {100, 0, 0, 0, 100},
    };
    for (const Case& c : cases) {
        // Row 2 is there only to make row 1 an inner row, as the last row is never changed. The
        // nines lie outside the two pairs that byte 2 depends on. In the first case (255 + 255) -
        // (0 + 0) = 510, and 510 - 256 = 254.
        ImagePtr image = Pixels({{9, c.above0, c.above1, 9}, {9, c.now0, c.now1, 9}, {9, 9, 9, 9}}, 1);
        ComputeEdgeMap(image.get());
        EXPECT_EQ(Row(image.get(), 1)[2], c.expected) << c.above0 << " " << c.above1 << " " << c.now0 << " " << c.now1;
    }
}

TEST(ComputeEdgeMap, ByteBeforeIsThePrecedingByteOfTheRow)
{
    // 3 channels, 3 x 3. The blue sample of pixel 1 is paired with the red sample of pixel 0.
    ImagePtr image = Pixels({{0, 0, 0, 0, 0, 0, 0, 0, 0},
                             {0, 0, 50, 7, 0, 0, 0, 0, 0},
                             {0, 0, 0, 0, 0, 0, 0, 0, 0}});
    ComputeEdgeMap(image.get());
    // Only bytes 3 to 5, the middle pixel, are computed. Byte 3 is 50 + 7 = 57, byte 4 is 7 + 0 =
    // 7 and byte 5 is 0, while byte 2 keeps its 50 as part of the border. Pairing samples of the
    // same channel would have given 7 at byte 3.
    EXPECT_EQ(RowValues(image.get(), 1), (std::vector<int>{0, 0, 50, 57, 7, 0, 0, 0, 0}));
}

TEST(ComputeEdgeMap, BorderStaysAndUniformRowsGiveZero)
{
    ImagePtr image(cvCreateImage(cvSize(7, 5), IPL_DEPTH_8U, 3));
    cvSet(image.get(), cvScalar(30, 140, 220));
    ComputeEdgeMap(image.get());
    for (int r = 0; r < 5; ++r) {
        const std::vector<int> row = RowValues(image.get(), r);
        for (int i = 0; i < 21; ++i) {
            // A row has 7 * 3 = 21 bytes, so the border pixels are bytes 0 to 2 and 18 to 20.
            // Inside, two equal rows cancel each other and leave 0.
            const bool border = r == 0 || r == 4 || i < 3 || i >= 18;
            const int original = i % 3 == 0 ? 30 : i % 3 == 1 ? 140 : 220;
            EXPECT_EQ(row[i], border ? original : 0) << r << " " << i;
        }
    }
}

TEST(ComputeEdgeMap, NarrowOrLowImagesKeepTheirSamples)
{
    // These sizes have fewer than 2 columns or fewer than 3 rows, which leaves no sample to
    // compute. A width of 2 is not among them with enough rows, as the next test shows.
    for (CvSize size : {cvSize(1, 1), cvSize(1, 6), cvSize(6, 1), cvSize(6, 2), cvSize(0, 4)}) {
        ImagePtr image = RandomImage(size.width, size.height);
        const std::vector<std::uint8_t> before = Bytes(image.get());
        ComputeEdgeMap(image.get());
        EXPECT_EQ(Bytes(image.get()), before) << size.width << "x" << size.height;
    }
}

TEST(ComputeEdgeMap, TwoPixelsWideChangesOnlyTheFirstSampleOfPixelOne)
{
    ImagePtr image = RandomImage(2, 5);
    ImagePtr expected(cvCloneImage(image.get()));
    // The expected samples are worked out while the image still holds its original values; after
    // ComputeEdgeMap the rows read here would be changed. Byte 3 is the first sample of pixel 1,
    // and bytes 4 and 5 must stay.
    for (int r = 1; r <= 3; ++r) {
        const std::uint8_t* now = Row(image.get(), r);
        const std::uint8_t* above = Row(image.get(), r - 1);
        const int v = (now[2] + now[3]) - (above[2] + above[3]);
        Row(expected.get(), r)[3] = static_cast<std::uint8_t>(std::abs(v) % 256);
    }
    ComputeEdgeMap(image.get());
    EXPECT_EQ(Bytes(image.get()), Bytes(expected.get()));
}

// The row-wise loops against the literal iterator loops, on widths whose rows carry 0 to 3
// alignment bytes and channel counts 1 to 4; alignment bytes hold random values that must survive.
TEST(PixelOps, RowWiseLoopsMatchTheIteratorWalkByteForByte)
{
    int whitenedImages = 0;
    for (int channels = 1; channels <= 4; ++channels) {
        // Runs through widths 1 to 9 one by one, then 16, 23, 30 and 37, to cover short rows
        // closely and longer ones by sample.
        for (int width = 1; width <= 37; width += (width < 9 ? 1 : 7)) {
            for (int height : {1, 2, 3, 4, 9}) {
                SCOPED_TRACE(testing::Message() << channels << "ch " << width << "x" << height);
                ImagePtr image = RandomImage(width, height, channels, width * 31 + height);
                ImagePtr edges(cvCloneImage(image.get()));
                ImagePtr edgesExpected(cvCloneImage(image.get()));
                ComputeEdgeMap(edges.get());
                // At width 1 the reference is not run, and the untouched clone is the expected
                // image.
                if (width >= 2) EdgeMapByIterator(edgesExpected.get());
                EXPECT_EQ(Bytes(edges.get()), Bytes(edgesExpected.get()));
                if (channels == 3) {
                    ImagePtr whitened(cvCloneImage(image.get()));
                    ImagePtr whitenedExpected(cvCloneImage(image.get()));
                    WhitenGreenDominant(whitened.get());
                    WhitenByIterator(whitenedExpected.get());
                    EXPECT_EQ(Bytes(whitened.get()), Bytes(whitenedExpected.get()));
                    // Adds 1 when whitening changed the image and 0 when it did not.
                    whitenedImages += Bytes(whitened.get()) != Bytes(image.get());
                }
            }
        }
    }
    EXPECT_GT(whitenedImages, 10) << "the fixtures must exercise both outcomes of the whitening";
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Runs in a child process: exits with 0 when the image came out unchanged.
[[noreturn]] void EdgeMapUnderAddressSpaceLimit()
{
    ImagePtr image = RandomImage(4000, 3000);  // 36 MB
    // Has to be copied before the limit is set, since another 36 MB would not fit afterwards.
    const std::vector<std::uint8_t> before = Bytes(image.get());
    // Leave room for small allocations but not for a second copy of the image.
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    // The first number in statm is the process's total size in pages, the quantity that RLIMIT_AS
    // limits. Exit codes 2 and 3 mean the limit could not be prepared, which keeps such a failure
    // apart from code 1, a changed image.
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1) std::exit(2);
    std::fclose(statm);
    // Allows 16 MB beyond the present size, less than half of what a 36 MB snapshot needs. The
    // multiplication assumes pages of 4096 bytes.
    const rlimit limit{pages * 4096 + 16 * 1024 * 1024, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
    ComputeEdgeMap(image.get());
    std::exit(std::memcmp(image->imageData, before.data(), before.size()) == 0 ? 0 : 1);
}
#endif

// Without memory for its snapshot the edge map leaves the image as it was instead of failing.
// The address-space limit is set in a child process; sanitizers reserve too much address space to
// take part.
TEST(ComputeEdgeMap, MissingSnapshotLeavesTheImageUnchanged)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "address-space limits do not combine with the sanitizers' shadow memory";
#else
    // The limit lasts for the rest of a process's life, so the child takes it along when it exits
    // and the other tests keep their memory.
    EXPECT_EXIT(EdgeMapUnderAddressSpaceLimit(), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
