// The minimised dialog's icon place: pure arithmetic, checked on a table.

#include <gtest/gtest.h>

#include "ui/IconPlacement.h"

namespace {

TEST(MinimisedIcon, IsCentredWithTruncatingDivision)
{
    struct Case { int width, height, expectedX, expectedY; };
    const Case cases[] = {
        {36, 36, 2, 2},
        {0, 0, -15, -15},   // truncation toward zero, not -16
        {2, 33, -14, 1},    // (2 - 31) / 2 = -14.5 becomes -14
        {37, 32, 3, 0},
    };
    for (const Case& c : cases) {
        const CRect client{0, 0, c.width, c.height};
        const CPoint origin = CenteredIconOrigin(client, 32, 32);
        EXPECT_EQ(origin.x, c.expectedX) << "client width " << c.width;
        EXPECT_EQ(origin.y, c.expectedY) << "client height " << c.height;
    }
}

}  // namespace
