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
