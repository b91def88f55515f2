// The vector kernels at every level this processor runs, against the plain definition, on rows of
// every length around the block sizes. Buffers are allocated at their exact size, so a read or a
// write past a row's bytes is caught by AddressSanitizer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "imaging/EdgeKernel.h"
#include "imaging/WhitenKernel.h"

namespace {

std::vector<SimdLevel> LevelsToTest()
{
    std::vector<SimdLevel> levels{SimdLevel::None};
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Ssse3, SimdLevel::Avx2})
        if (static_cast<int>(level) <= static_cast<int>(DetectedSimdLevel())) levels.push_back(level);
    return levels;
}

std::unique_ptr<std::uint8_t[]> RandomBytes(int count, std::mt19937& random, int range = 256)
{
    auto bytes = std::make_unique<std::uint8_t[]>(count > 0 ? count : 1);
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(random() % range);
    return bytes;
}

TEST(RowKernels, WhiteningMatchesTheDefinitionAtEveryLevelAndLength)
{
    std::mt19937 random(7);
    for (SimdLevel level : LevelsToTest()) {
        for (int pixels = 0; pixels <= 140; ++pixels) {
            // Few values make ties between green and its neighbours frequent.
            for (int range : {256, 3}) {
                auto row = RandomBytes(3 * pixels, random, range);
                std::vector<std::uint8_t> expected(row.get(), row.get() + 3 * pixels);
                for (int i = 0; i < pixels; ++i) {
                    std::uint8_t* p = expected.data() + 3 * i;
                    if (p[1] > p[0] && p[1] > p[2]) p[0] = p[1] = p[2] = 255;
                }
                WhitenPixelsAt(level, row.get(), pixels);
                ASSERT_EQ(std::vector<std::uint8_t>(row.get(), row.get() + 3 * pixels), expected)
                    << "level " << static_cast<int>(level) << ", " << pixels << " pixels";
            }
        }
    }
}

TEST(RowKernels, EdgeBytesMatchTheDefinitionAtEveryLevelAndLength)
{
    std::mt19937 random(11);
    for (SimdLevel level : LevelsToTest()) {
        for (int count = 0; count <= 140; ++count) {
            // The kernels read one byte before the first output.
            auto cur = RandomBytes(count + 1, random);
            auto above = RandomBytes(count + 1, random);
            auto out = RandomBytes(count, random);
            std::vector<std::uint8_t> expected(count);
            for (int i = 1; i <= count; ++i)
                expected[i - 1] = static_cast<std::uint8_t>(std::abs((cur[i - 1] + cur[i]) - (above[i - 1] + above[i])) % 256);
            EdgeBytesAt(level, out.get(), cur.get() + 1, above.get() + 1, count);
            ASSERT_EQ(std::vector<std::uint8_t>(out.get(), out.get() + count), expected)
                << "level " << static_cast<int>(level) << ", " << count << " bytes";
        }
    }
}

TEST(RowKernels, EdgeExtremesWrapModulo256AtEveryLevel)
{
    // 255 + 255 under 0 + 0 is 510, stored as 254; 128 + 128 is 256, stored as 0.
    for (SimdLevel level : LevelsToTest()) {
        for (auto [high, expected] : {std::pair{255, 254}, std::pair{128, 0}}) {
            std::vector<std::uint8_t> cur(65, static_cast<std::uint8_t>(high)), above(65, 0), out(64, 1);
            EdgeBytesAt(level, out.data(), cur.data() + 1, above.data() + 1, 64);
            EXPECT_EQ(out, std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(expected)));
            EdgeBytesAt(level, out.data(), above.data() + 1, cur.data() + 1, 64);
            EXPECT_EQ(out, std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(expected)));
        }
    }
}

}  // namespace
