// Dialog units and their rounding: pure arithmetic, checked on tables.

#include <gtest/gtest.h>

#include "platform/mfc/DialogTemplate.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case { int a, b, c, expected; };
    const Case cases[] = {
        {58, 6, 4, 87},  {7, 6, 4, 11},   {14, 13, 8, 23},  {1, 3, 2, 2},
        {-1, 3, 2, -2},  {5, 1, 2, 3},    {5, -1, 2, -3},   {0, 13, 8, 0},
        {1, 1, 0, -1},   {320, 7, 4, 560}, {78, 14, 8, 137},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(DialogUnits, MapEachValueThroughTheBaseUnits)
{
    struct Case { int x, y, cx, cy; DialogBaseUnits units; PixelRect expected; };
    const Case cases[] = {
        // The platform's usual 8-point shell font: 6 by 13 pixels.
        {7, 7, 58, 14, {6, 13}, {11, 11, 87, 23}},
        {263, 25, 50, 16, {6, 13}, {395, 41, 75, 26}},
        {0, 0, 320, 78, {6, 13}, {0, 0, 480, 127}},
        // A wider font, and the same font at twice the scale.
        {7, 25, 154, 35, {7, 14}, {12, 44, 270, 61}},
        {7, 25, 154, 35, {14, 28}, {25, 88, 539, 123}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogUnitsToPixels(c.x, c.y, c.cx, c.cy, c.units), c.expected)
            << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
    }
}

}  // namespace
