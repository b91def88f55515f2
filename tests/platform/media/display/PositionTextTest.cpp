// The position the video window writes, as a table.

#include "platform/media/display/PositionText.h"

#include <gtest/gtest.h>

namespace {

constexpr REFERENCE_TIME kSecond = kUnitsPerSecond;

struct Row {
    REFERENCE_TIME position;
    REFERENCE_TIME duration;
    const char* text;
};

TEST(PositionText, MinutesAndSecondsAndHoursOnlyForAClipThatHasThem)
{
    const Row rows[] = {
        {0, 90 * kSecond, "0:00 / 1:30"},
        {12 * kSecond, 90 * kSecond, "0:12 / 1:30"},
        // A picture shows its whole second until the next one begins.
        {12 * kSecond + 9999999, 90 * kSecond, "0:12 / 1:30"},
        {59 * kSecond, 10 * 60 * kSecond, "0:59 / 10:00"},
        {61 * kSecond, 59 * 60 * kSecond + 59 * kSecond, "1:01 / 59:59"},
        {12 * kSecond, 3600 * kSecond, "0:00:12 / 1:00:00"},
        {3723 * kSecond, 3 * 3600 * kSecond, "1:02:03 / 3:00:00"},
        {-kSecond, 90 * kSecond, "0:00 / 1:30"},  // never a negative time
        {12 * kSecond, -1, "0:12"},               // no length known
    };
    for (const Row& row : rows) EXPECT_EQ(PositionText(row.position, row.duration), row.text);
}

}  // namespace

namespace {

// Paused: milliseconds and the picture's number, at the clip's own rate.
TEST(PositionText, PausedItGivesMillisecondsAndTheFrameNumber)
{
    struct FrameRow {
        REFERENCE_TIME position;
        REFERENCE_TIME duration;
        REFERENCE_TIME frame;
        const char* text;
    };
    const REFERENCE_TIME ntsc = 333667;  // 1/29.97 s, as the decompressor rounds it
    const FrameRow rows[] = {
        {12480 * kUnitsPerMillisecond, 90 * kSecond, kSecond / 25, "0:12.480 / 1:30 \u00b7 fotogramma 312"},
        {0, 90 * kSecond, kSecond / 25, "0:00.000 / 1:30 \u00b7 fotogramma 0"},
        {1000 * ntsc, 60 * kSecond, ntsc, "0:33.366 / 1:00 \u00b7 fotogramma 1000"},
        {3723 * kSecond + 40 * kUnitsPerMillisecond, 2 * 3600 * kSecond, kSecond / 25, "1:02:03.040 / 2:00:00 \u00b7 fotogramma 93076"},
        {5 * kSecond, -1, kSecond / 10, "0:05.000 \u00b7 fotogramma 50"},
    };
    for (const FrameRow& row : rows) EXPECT_EQ(PositionTextWithFrame(row.position, row.duration, row.frame), row.text);
    EXPECT_EQ(FrameNumber(1000 * ntsc - 1, ntsc), 1000);  // a time a unit short of the picture is still it
}

}  // namespace
