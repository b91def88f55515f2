// The texts an image window writes: a pixel's values, the zoom, the shade of text that reads on a
// pixel, and when a pixel has room for its values.

#include "platform/cv/windows/ViewTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ViewTexts, ValuesUnderTheMouse)
{
    const struct {
        int x, y;
        std::vector<std::uint8_t> samples;  // as stored: blue, green, red
        const char* text;
    } cases[] = {
        {120, 45, {12, 200, 40}, "x 120, y 45 \u00b7 B 12 G 200 R 40"},
        {0, 0, {0, 0, 0}, "x 0, y 0 \u00b7 B 0 G 0 R 0"},
        {5999, 3999, {255, 254, 253}, "x 5999, y 3999 \u00b7 B 255 G 254 R 253"},
        {3, 4, {87}, "x 3, y 4 \u00b7 grigio 87"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PixelValuesText(c.x, c.y, c.samples.data(), static_cast<int>(c.samples.size())),
                  QString::fromUtf8(c.text));
    }
}

// The lines the painter draws inside a pixel, one by one, as it asks for them.
TEST(ViewTexts, ValuesInsideAPixel)
{
    EXPECT_EQ(PixelValueLine(0, 3, 12), "B 12");
    EXPECT_EQ(PixelValueLine(1, 3, 200), "G 200");
    EXPECT_EQ(PixelValueLine(2, 3, 40), "R 40");
    EXPECT_EQ(PixelValueLine(0, 1, 255), "255");
}

TEST(ViewTexts, Zoom)
{
    const struct {
        double scale;
        const char* text;
    } cases[] = {
        {1.0, "100 %"}, {2.0, "200 %"}, {1.25, "125 %"}, {0.3333, "33 %"}, {0.8, "80 %"}, {128.0, "12800 %"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZoomText(c.scale), QString::fromLatin1(c.text)) << c.scale;
}

TEST(ViewTexts, ShadeThatReadsOnAPixel)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> samples;  // blue, green, red
        TextShade shade;
    } cases[] = {
        {"white", {255, 255, 255}, TextShade::Dark},
        {"black", {0, 0, 0}, TextShade::Light},
        {"pure blue", {255, 0, 0}, TextShade::Light},
        {"pure green", {0, 255, 0}, TextShade::Dark},
        // Red is brighter than blue: the order of the samples matters.
        {"pure red", {0, 0, 255}, TextShade::Dark},
        {"a dark blue-green", {90, 60, 0}, TextShade::Light},
        {"yellow", {0, 255, 255}, TextShade::Dark},
        {"mid grey", {128, 128, 128}, TextShade::Dark},
        {"darker grey", {100, 100, 100}, TextShade::Light},
        {"an edge map's near black", {12, 3, 7}, TextShade::Light},
        {"grey picture, light", {200}, TextShade::Dark},
        {"grey picture, dark", {30}, TextShade::Light},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextShadeOn(c.samples.data(), static_cast<int>(c.samples.size())), c.shade) << c.what;
    }
}

TEST(ViewTexts, RoomForValuesInAPixel)
{
    const struct {
        const char* what;
        double pixel, lineHeight, widest;
        int lines;
        bool room;
    } cases[] = {
        {"small font, 40 pixels", 40, 12, 30, 3, true},
        {"small font, just under 40", 39.9, 12, 30, 3, false},
        {"three lines of 15 and padding need 49", 48.9, 15, 30, 3, false},
        {"three lines of 15 and padding, 49", 49, 15, 30, 3, true},
        {"a wide line needs its width and padding", 63, 12, 60, 3, false},
        {"a wide line, enough", 64, 12, 60, 3, true},
        {"twice the font on a dense screen", 80, 30, 60, 3, false},
        {"twice the font on a dense screen, enough", 94, 30, 60, 3, true},
        {"grey: one line, still 40 at least", 39, 12, 20, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(RoomForValues(c.pixel, c.lineHeight, c.widest, c.lines), c.room) << c.what;
}

}  // namespace
