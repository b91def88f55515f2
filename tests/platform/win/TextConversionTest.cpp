/*
 * Checks the conversions between the locale's bytes, here UTF-8, and UTF-16 in both directions.
 * Whole strings must survive the round trip, malformed input must come out with replacement
 * characters, and short buffers must end in a terminated prefix of whole characters. Lengths are
 * passed as -1, so the input is read up to its terminator and the returned counts include it.
 */
#include "platform/win/TextConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextConversionTest, RoundTripsThroughUtf16)
{
    struct Case {
        const char* ansi;
        std::u16string wide;
    } cases[] = {
        {"", u""},
        {"C:/clips/a.avi", u"C:/clips/a.avi"},
        {"vid\xC3\xA9o \xE2\x82\xAC", u"vid\u00E9o \u20AC"},
        {"\xF0\x9F\x8E\xAC", u"\U0001F3AC"},  // outside the BMP: a surrogate pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ansi);
        WCHAR wide[64];
        // "C:/clips/a.avi" has 14 characters and gives 15 units; the character outside the BMP
        // gives 3, its pair and the terminator.
        const int units = MultiByteToWideChar(CP_ACP, 0, c.ansi, -1, wide, 64);
        EXPECT_EQ(units, static_cast<int>(c.wide.size()) + 1);
        EXPECT_EQ(std::u16string(wide), c.wide);
        EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, c.ansi, -1, nullptr, 0), units);  // size query
        char back[64];
        EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 64, nullptr, nullptr), static_cast<int>(std::strlen(c.ansi)) + 1);
        EXPECT_STREQ(back, c.ansi);
    }
}

TEST(TextConversionTest, InvalidInputIsReplacedNotRejected)
{
    WCHAR wide[16];
    // The literal is split because b is a hex digit and would otherwise join the \xFF escape. The
    // 4 units are a, U+FFFD, b and the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\xFF" "b", -1, wide, 16), 4);
    EXPECT_EQ(std::u16string(wide), u"a\uFFFDb");
    const WCHAR loneSurrogate[] = {u'a', 0xD800, u'b', 0};
    char text[16];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, loneSurrogate, -1, text, 16, nullptr, nullptr), 4);
    EXPECT_STREQ(text, "a?b");
}

// A buffer too small gives the failure result, yet holds whole characters, terminated.
TEST(TextConversionTest, ShortBufferIsCutAtACharacterBoundary)
{
    struct Case {
        std::u16string wide;
        // The size told to the call, smaller than the real array of 16.
        int bytes;
        const char* expected;
    } cases[] = {
        {u"abcdef", 4, "abc"},
        {u"\u20AC\u20AC", 6, "\xE2\x82\xAC"},        // the second euro would need the terminator's byte
        {u"\u20AC\u20AC", 5, "\xE2\x82\xAC"},
        {u"a\u20AC", 3, "a"},
        {u"\U0001F3AC\U0001F3AC", 8, "\xF0\x9F\x8E\xAC"},
    };
    for (const Case& c : cases) {
        char text[16];
        // Filled with x so that a missing terminator shows up in the string comparison.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, c.wide.c_str(), -1, text, c.bytes, nullptr, nullptr), 0);
        EXPECT_STREQ(text, c.expected);
    }
    WCHAR wide[3];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\xF0\x9F\x8E\xAC", -1, wide, 3), 0);
    EXPECT_EQ(std::u16string(wide), u"a");  // the pair does not fit with its terminator
}

}  // namespace
