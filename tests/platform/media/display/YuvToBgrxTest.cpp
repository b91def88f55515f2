// The window's YUV-to-BGRX pass: the portable path against the colour equations, and the fast path
// against the portable one, pixel for pixel, at sizes around its 16-pixel steps.

#include "platform/media/display/YuvToBgrx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kPadding = 0xA5;  // bytes past each row's pixels, which nothing may write

struct Picture {
    std::vector<uint8_t> planes[3];
    YuvPlanes view{};
};

Picture RandomPicture(int width, int height, unsigned seed)
{
    Picture p;
    std::mt19937 random(seed);
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    const int strides[3] = {width + 7, chromaWidth + 3, chromaWidth + 5};
    const int rows[3] = {height, chromaHeight, chromaHeight};
    for (int i = 0; i < 3; ++i) {
        p.planes[i].resize(static_cast<size_t>(strides[i]) * rows[i]);
        for (uint8_t& sample : p.planes[i]) sample = static_cast<uint8_t>(random());
        p.view.data[i] = p.planes[i].data();
        p.view.stride[i] = strides[i];
    }
    p.view.width = width;
    p.view.height = height;
    return p;
}

std::vector<uint8_t> Convert(const Picture& p, YuvMatrix matrix, bool fast, int outStride)
{
    std::vector<uint8_t> out(static_cast<size_t>(outStride) * p.view.height + 64, kPadding);
    // The fast path streams large pictures when their rows are 32-byte aligned: give it that case.
    uint8_t* at = out.data() + (32 - reinterpret_cast<uintptr_t>(out.data()) % 32) % 32;
    out.resize(out.size() - static_cast<size_t>(at - out.data()));
    if (fast) {
        YuvToBgrx(p.view, matrix, at, outStride);
    } else {
        YuvToBgrxPortable(p.view, matrix, at, outStride);
    }
    return std::vector<uint8_t>(at, at + static_cast<size_t>(outStride) * p.view.height);
}

const YuvMatrix kMatrices[] = {{false, false}, {false, true}, {true, false}, {true, true}};

struct Size {
    int width, height;
};
void PrintTo(const Size& size, std::ostream* os) { *os << size.width << "x" << size.height; }

class YuvToBgrxSizeTest : public ::testing::TestWithParam<Size> {};

TEST_P(YuvToBgrxSizeTest, FastPathGivesThePortablePixelsAndLeavesRowEndsAlone)
{
    if (!YuvToBgrxAvailable()) GTEST_SKIP() << "no AVX2 here: the portable path is all there is";
    const Size size = GetParam();
    const Picture picture = RandomPicture(size.width, size.height, static_cast<unsigned>(size.width * 31 + size.height));
    // Rows padded past the pixels, except for the large picture, whose rows are exactly its pixels
    // (as a window's buffer has them) and 32-byte aligned, so that it is streamed.
    const int outStride = size.width * 4 + (size.width >= 2048 ? 0 : 12);
    for (const YuvMatrix matrix : kMatrices) {
        const std::vector<uint8_t> fast = Convert(picture, matrix, true, outStride);
        const std::vector<uint8_t> portable = Convert(picture, matrix, false, outStride);
        ASSERT_EQ(fast, portable) << size.width << "x" << size.height << " bt709=" << matrix.bt709
                                  << " full=" << matrix.fullRange;
        for (int row = 0; row < size.height && outStride > size.width * 4; ++row) {
            for (int at = size.width * 4; at < outStride; ++at) {
                ASSERT_EQ(fast[static_cast<size_t>(row) * outStride + at], kPadding) << "row " << row;
            }
        }
    }
}

// Around the 16-pixel step: less than one, one, one and a bit, odd sizes (a last chroma sample
// that serves one pixel), and a picture large enough to be streamed past the caches.
INSTANTIATE_TEST_SUITE_P(Sizes, YuvToBgrxSizeTest,
                         ::testing::Values(Size{1, 1}, Size{15, 3}, Size{16, 2}, Size{17, 5}, Size{33, 7},
                                           Size{1282, 9}, Size{2048, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The equations of BT.601 and BT.709, studio and full range, in floating point.
void Expected(int y, int u, int v, YuvMatrix m, double rgb[3])
{
    const double kr = m.bt709 ? 0.2126 : 0.299, kb = m.bt709 ? 0.0722 : 0.114, kg = 1 - kr - kb;
    const double luma = m.fullRange ? y : (y - 16) * 255.0 / 219.0;
    const double cb = (u - 128) * (m.fullRange ? 1.0 : 255.0 / 224.0);
    const double cr = (v - 128) * (m.fullRange ? 1.0 : 255.0 / 224.0);
    rgb[0] = luma + 2 * (1 - kr) * cr;
    rgb[1] = luma - 2 * kb * (1 - kb) / kg * cb - 2 * kr * (1 - kr) / kg * cr;
    rgb[2] = luma + 2 * (1 - kb) * cb;
    for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(rgb[i], 0.0, 255.0);
}

TEST(YuvToBgrxTest, PortablePathFollowsTheColourEquationsWithinOneLevel)
{
    // Every tenth value of each sample, extremes included: one pixel each, 2x2 so that the chroma
    // sample is its own.
    std::vector<int> values;
    for (int s = 0; s < 256; s += 10) values.push_back(s);
    values.push_back(255);
    for (const YuvMatrix matrix : kMatrices) {
        for (int y : values) {
            for (int u : values) {
                for (int v : values) {
                    const uint8_t yPlane[4] = {static_cast<uint8_t>(y), static_cast<uint8_t>(y), static_cast<uint8_t>(y),
                                               static_cast<uint8_t>(y)};
                    const uint8_t uSample = static_cast<uint8_t>(u), vSample = static_cast<uint8_t>(v);
                    const YuvPlanes in{{yPlane, &uSample, &vSample}, {2, 1, 1}, 2, 2};
                    uint8_t out[16];
                    YuvToBgrxPortable(in, matrix, out, 8);
                    double rgb[3];
                    Expected(y, u, v, matrix, rgb);
                    for (int px = 0; px < 4; ++px) {
                        const uint8_t* bgrx = out + px * 4;
                        ASSERT_NEAR(bgrx[2], rgb[0], 1.0) << "R of Y " << y << " U " << u << " V " << v << " bt709 "
                                                           << matrix.bt709 << " full " << matrix.fullRange;
                        ASSERT_NEAR(bgrx[1], rgb[1], 1.0) << "G of Y " << y << " U " << u << " V " << v;
                        ASSERT_NEAR(bgrx[0], rgb[2], 1.0) << "B of Y " << y << " U " << u << " V " << v;
                        ASSERT_EQ(bgrx[3], 255);
                    }
                }
            }
        }
    }
}

}  // namespace
