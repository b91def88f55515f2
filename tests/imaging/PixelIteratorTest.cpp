/*
 * Checks which samples a pixel iterator visits, in what order, and what it reads and writes around
 * them. Walk records the iterator's real path as row and byte pairs, and Expected builds the same
 * list from plain loops for the table of regions. The remaining tests cover the step from one row
 * to the next, neighbour offsets, and the row-wise calls that must agree with single advances.
 * Positions are given in pixels, while steps and horizontal neighbour offsets count bytes.
 */
#include "imaging/PixelIterator.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/ImageFixtures.h"

namespace {

using Visit = std::pair<int, int>;  // row, byte index within the row

// Turns each sample address back into a position by its distance from the start of row 0. With
// rows of 16 bytes, a distance of 19 is row 1, byte 3. A visit to an alignment byte would show up
// as a byte index past the picture's width.
std::vector<Visit> Walk(const IplImage* image, int x, int y, int dx, int dy, int step)
{
    std::vector<Visit> visits;
    PixelIterator it(image, x, y, dx, dy);
    while (it.HasMore()) {
        const std::ptrdiff_t offset = it.SampleAddress() - Row(image, 0);
        visits.emplace_back(static_cast<int>(offset / image->widthStep),
                            static_cast<int>(offset % image->widthStep));
        it.AdvanceBy(step);
    }
    return visits;
}

// The first byte of a row is listed before any test against byteEnd, so an empty byte range such
// as 6 to 6 still gives one visit per row. From 3 to 12 with step 7 the visits are 3 and 10; 17 is
// dropped and does not carry into the next row.
std::vector<Visit> Expected(int rowBegin, int rowEnd, int byteBegin, int byteEnd, int step)
{
    std::vector<Visit> visits;
    for (int row = rowBegin; row < rowEnd; ++row) {
        visits.emplace_back(row, byteBegin);
        for (int byte = byteBegin + step; byte < byteEnd; byte += step) visits.emplace_back(row, byte);
    }
    return visits;
}

struct RegionCase {
    const char* name;
    int width, height;
    // The end is start plus extent, taken before a negative start is cut to 0: x = -3 with dx = 5
    // ends at column 2, which is byte 6. Only a start and extent that are both 0 stand for the
    // full width or height.
    int x, y, dx, dy, step;
    int rowBegin, rowEnd, byteBegin, byteEnd;  // expected, bytes of a 3-channel image
};

// Widths 4 and 5 give rows of 12 and 15 bytes; the latter carries one alignment byte per row.
const RegionCase kRegions[] = {
    {"whole image, byte steps", 4, 3, 0, 0, 0, 0, 1, 0, 3, 0, 12},
    {"whole image, pixel steps", 4, 3, 0, 0, 0, 0, 3, 0, 3, 0, 12},
    {"padded rows skip alignment", 5, 3, 0, 0, 0, 0, 1, 0, 3, 0, 15},
    {"negative y keeps its end row", 5, 6, 0, -2, 0, 4, 1, 0, 2, 0, 15},
    {"first row at the height", 5, 4, 0, 4, 0, 0, 1, 0, 0, 0, 0},
    {"first row past the height", 5, 4, 0, 9, 0, 2, 1, 0, 0, 0, 0},
    {"y = 2, dy = 0 has no rows", 5, 4, 0, 2, 0, 0, 1, 2, 2, 0, 0},
    {"x = 2, dx = 0 gives one sample per row", 5, 3, 2, 0, 0, 0, 1, 0, 3, 6, 6},
    {"step past the row's end drops the overshoot", 5, 3, 1, 0, 3, 0, 7, 0, 3, 3, 12},
    {"inner region", 5, 4, 1, 1, 3, 2, 1, 1, 3, 3, 12},
    {"end past the edge stands for the edge", 5, 4, 1, 1, 40, 40, 1, 1, 4, 3, 15},
    {"negative x starts at column 0", 5, 2, -3, 0, 5, 0, 1, 0, 2, 0, 6},
};

TEST(PixelIterator, VisitsExactlyTheRegionsBytesInOrder)
{
    for (const RegionCase& c : kRegions) {
        SCOPED_TRACE(c.name);
        ImagePtr image = RandomImage(c.width, c.height);
        EXPECT_EQ(Walk(image.get(), c.x, c.y, c.dx, c.dy, c.step),
                  Expected(c.rowBegin, c.rowEnd, c.byteBegin, c.byteEnd, c.step));
    }
}

TEST(PixelIterator, AfterTheLastSampleOfARowComesTheRegionsFirstSampleOfTheNext)
{
    ImagePtr image = RandomImage(5, 2);
    // Without an alignment byte, row 1 would follow byte 14 directly and the test could not tell a
    // row change from a plain increment.
    ASSERT_GT(image->widthStep, 15);
    PixelIterator it(image.get(), 0, 0, 0, 0);
    it.AdvanceBy(14);
    EXPECT_EQ(it.SampleAddress(), Row(image.get(), 0) + 14);
    it.Advance();
    EXPECT_EQ(it.SampleAddress(), Row(image.get(), 1));
}

TEST(PixelIterator, SampleWritesAndNeighbourReadsBytesNotPixels)
{
    ImagePtr image = RandomImage(4, 3);
    // Pixel 1 starts at byte 3, so one advance leads to byte 4.
    PixelIterator it(image.get(), 1, 1, 2, 0);  // row 1, green sample of pixel 1 after one advance
    it.Advance();
    const std::uint8_t* here = Row(image.get(), 1) + 4;
    EXPECT_EQ(it.SampleAddress(), here);
    EXPECT_EQ(it.Neighbour(0, 0), here[0]);
    EXPECT_EQ(it.Neighbour(-1, 0), here[-1]);  // the blue sample of the same pixel
    EXPECT_EQ(it.Neighbour(0, -1), Row(image.get(), 0)[4]);
    EXPECT_EQ(it.Neighbour(2, 1), Row(image.get(), 2)[6]);
    it.Sample() = 77;
    EXPECT_EQ(here[0], 77);
}

TEST(PixelIterator, RowWiseVisitsMatchRepeatedAdvances)
{
    // For every start and step, VisitsLeftInRow counts what AdvanceBy would visit before NextRow.
    for (int width = 1; width <= 6; ++width) {
        ImagePtr image = RandomImage(width, 2);
        for (int x = 0; x < width; ++x) {
            for (int step = 1; step <= 4; ++step) {
                PixelIterator counting(image.get(), x, 0, 0, 0);
                int visits = 0;
                // Counts the starting sample before moving, then stops once the address has
                // reached row 1. For width 2, x = 1 and step 4, the walk begins at byte 3 of 6,
                // the next step overshoots, and the count is 1. The image has two rows so that
                // there is a next row to land in.
                do {
                    ++visits;
                    counting.AdvanceBy(step);
                } while (counting.SampleAddress() < Row(image.get(), 1));
                PixelIterator rowWise(image.get(), x, 0, 0, 0);
                EXPECT_EQ(rowWise.VisitsLeftInRow(step), visits) << width << " " << x << " " << step;
                rowWise.NextRow();
                // Both ways of leaving the row must end on the same sample, the region's first one
                // in row 1, whatever the overshoot was.
                EXPECT_EQ(rowWise.SampleAddress(), counting.SampleAddress());
            }
        }
    }
}

}  // namespace
