#include "platform/media/display/YuvToBgrx.h"

#include <cmath>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVANE_YUV_AVX2 1
#endif

namespace {

// Fixed point as x86's rounding high multiply (pmulhrsw) has it: samples scaled by 2^6, factors by
// 2^13, so that each product comes out as the exact value times 16 (four bits of fraction) and
// every sum stays inside 16 bits. The portable path does the same arithmetic, so both paths give
// the same pixels, not merely close ones.
constexpr int kSampleShift = 6;
constexpr double kFactorScale = 8192.0;

struct Factors {
    int16_t yOffset;  // 16 in studio range
    int16_t y;        // luma's scale: 1 in full range, 255/219 in studio range
    int16_t vToR, uToG, vToG, uToB;
};

Factors FactorsOf(YuvMatrix matrix)
{
    const double kr = matrix.bt709 ? 0.2126 : 0.299;
    const double kb = matrix.bt709 ? 0.0722 : 0.114;
    const double kg = 1.0 - kr - kb;
    const double yScale = matrix.fullRange ? 1.0 : 255.0 / 219.0;
    const double cScale = matrix.fullRange ? 1.0 : 255.0 / 224.0;
    auto q = [](double factor) { return static_cast<int16_t>(std::lround(factor * kFactorScale)); };
    Factors f;
    f.yOffset = matrix.fullRange ? 0 : 16;
    f.y = q(yScale);
    f.vToR = q(2.0 * (1.0 - kr) * cScale);
    f.uToG = q(2.0 * kb * (1.0 - kb) / kg * cScale);
    f.vToG = q(2.0 * kr * (1.0 - kr) / kg * cScale);
    f.uToB = q(2.0 * (1.0 - kb) * cScale);
    return f;
}

inline int MulRound(int a, int b) { return (a * b + 0x4000) >> 15; }

inline uint8_t ToByte(int sixteenths)
{
    const int v = (sixteenths + 8) >> 4;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void RowPortable(const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow, uint8_t* out, int from, int to,
                 const Factors& f)
{
    // Samples below their offset are negative, and a negative value shifted left is undefined in
    // C++17: they are scaled by multiplying, which compiles to the same shift.
    constexpr int kScale = 1 << kSampleShift;
    for (int x = from; x < to; ++x) {
        const int y = MulRound((yRow[x] - f.yOffset) * kScale, f.y);
        const int u = (uRow[x / 2] - 128) * kScale;
        const int v = (vRow[x / 2] - 128) * kScale;
        uint8_t* px = out + static_cast<ptrdiff_t>(x) * 4;
        px[0] = ToByte(y + MulRound(u, f.uToB));
        px[1] = ToByte(y - MulRound(u, f.uToG) - MulRound(v, f.vToG));
        px[2] = ToByte(y + MulRound(v, f.vToR));
        px[3] = 255;
    }
}

// Pictures at least this large go past the caches as they are written: they would only push out
// what the decoder works on, and the window system reads them from memory anyway.
constexpr size_t kStreamFrom = 8u << 20;

#ifdef MORVANE_YUV_AVX2

// The chroma terms of 16 pixels, shared by the two rows of a 4:2:0 pair, each with the rounding
// half already added: sums in 16 bits wrap alike whatever their order, so the pixels are those of
// adding luma, chroma and the half in turn.
struct ChromaTerms {
    __m256i b, g, r;
};

// One row's 16 pixels from their luma and the chroma terms, stored as BGRX.
__attribute__((target("avx2"), always_inline)) inline void StoreSixteen(const uint8_t* yAt, const ChromaTerms& c,
                                                                       const __m256i& yOffset, const __m256i& yFactor,
                                                                       const __m256i& opaque, const __m256i& pairUp,
                                                                       bool stream, uint8_t* outAt)
{
    const __m256i y8 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(yAt)));
    const __m256i y = _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(y8, yOffset), kSampleShift), yFactor);
    const __m256i b = _mm256_srai_epi16(_mm256_add_epi16(y, c.b), 4);
    const __m256i g = _mm256_srai_epi16(_mm256_add_epi16(y, c.g), 4);
    const __m256i r = _mm256_srai_epi16(_mm256_add_epi16(y, c.r), 4);
    // Lane 0 holds pixels 0-7, lane 1 pixels 8-15: B G pairs and R X pairs, then BGRX.
    const __m256i bg = _mm256_shuffle_epi8(_mm256_packus_epi16(b, g), pairUp);
    const __m256i rx = _mm256_shuffle_epi8(_mm256_packus_epi16(r, opaque), pairUp);
    const __m256i low = _mm256_unpacklo_epi16(bg, rx);   // pixels 0-3 | 8-11
    const __m256i high = _mm256_unpackhi_epi16(bg, rx);  // pixels 4-7 | 12-15
    const __m256i first = _mm256_permute2x128_si256(low, high, 0x20);
    const __m256i second = _mm256_permute2x128_si256(low, high, 0x31);
    auto* to = reinterpret_cast<__m256i*>(outAt);
    if (stream) {
        _mm256_stream_si256(to, first);
        _mm256_stream_si256(to + 1, second);
    } else {
        _mm256_storeu_si256(to, first);
        _mm256_storeu_si256(to + 1, second);
    }
}

// Two rows at a time: a 4:2:0 chroma row serves both, so its terms are worked out once for them.
__attribute__((target("avx2"))) void ConvertAvx2(const YuvPlanes& in, const Factors& f, uint8_t* out, int outStride)
{
    const bool stream = static_cast<size_t>(outStride) * static_cast<size_t>(in.height) >= kStreamFrom &&
                        reinterpret_cast<uintptr_t>(out) % 32 == 0 && outStride % 32 == 0;
    const __m256i yOffset = _mm256_set1_epi16(f.yOffset);
    const __m256i chromaOffset = _mm256_set1_epi16(128);
    const __m256i yFactor = _mm256_set1_epi16(f.y);
    const __m256i vToR = _mm256_set1_epi16(f.vToR);
    const __m256i uToG = _mm256_set1_epi16(f.uToG);
    const __m256i vToG = _mm256_set1_epi16(f.vToG);
    const __m256i uToB = _mm256_set1_epi16(f.uToB);
    const __m256i half = _mm256_set1_epi16(8);
    const __m256i opaque = _mm256_set1_epi16(255);
    // Within each 128-bit lane: eight bytes of one colour then eight of the other, made into pairs.
    const __m256i pairUp = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15,
                                            0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    const int whole = in.width & ~15;
    for (int row = 0; row < in.height; row += 2) {
        const bool pair = row + 1 < in.height;  // an odd height ends with a row alone
        const uint8_t* yRow = in.data[0] + static_cast<ptrdiff_t>(row) * in.stride[0];
        const uint8_t* yNext = pair ? yRow + in.stride[0] : yRow;
        const uint8_t* uRow = in.data[1] + static_cast<ptrdiff_t>(row / 2) * in.stride[1];
        const uint8_t* vRow = in.data[2] + static_cast<ptrdiff_t>(row / 2) * in.stride[2];
        uint8_t* outRow = out + static_cast<ptrdiff_t>(row) * outStride;
        uint8_t* outNext = pair ? outRow + outStride : outRow;
        for (int x = 0; x < whole; x += 16) {
            const __m128i u1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(uRow + x / 2));
            const __m128i v1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vRow + x / 2));
            // Each chroma sample serves two pixels of the row.
            const __m256i u = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(u1, u1)), chromaOffset), kSampleShift);
            const __m256i v = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(v1, v1)), chromaOffset), kSampleShift);
            ChromaTerms c;
            c.b = _mm256_add_epi16(_mm256_mulhrs_epi16(u, uToB), half);
            c.g = _mm256_sub_epi16(_mm256_sub_epi16(half, _mm256_mulhrs_epi16(u, uToG)), _mm256_mulhrs_epi16(v, vToG));
            c.r = _mm256_add_epi16(_mm256_mulhrs_epi16(v, vToR), half);
            const ptrdiff_t at = static_cast<ptrdiff_t>(x) * 4;
            StoreSixteen(yRow + x, c, yOffset, yFactor, opaque, pairUp, stream, outRow + at);
            if (pair) StoreSixteen(yNext + x, c, yOffset, yFactor, opaque, pairUp, stream, outNext + at);
        }
        RowPortable(yRow, uRow, vRow, outRow, whole, in.width, f);
        if (pair) RowPortable(yNext, uRow, vRow, outNext, whole, in.width, f);
    }
    if (stream) _mm_sfence();  // the picture is whole in memory before the window system is told
}

#endif

}  // namespace

bool YuvToBgrxAvailable()
{
#ifdef MORVANE_YUV_AVX2
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

void YuvToBgrx(const YuvPlanes& in, YuvMatrix matrix, uint8_t* out, int outStride)
{
#ifdef MORVANE_YUV_AVX2
    if (YuvToBgrxAvailable()) {
        ConvertAvx2(in, FactorsOf(matrix), out, outStride);
        return;
    }
#endif
    YuvToBgrxPortable(in, matrix, out, outStride);
}

void YuvToBgrxPortable(const YuvPlanes& in, YuvMatrix matrix, uint8_t* out, int outStride)
{
    const Factors f = FactorsOf(matrix);
    for (int row = 0; row < in.height; ++row) {
        RowPortable(in.data[0] + static_cast<ptrdiff_t>(row) * in.stride[0],
                    in.data[1] + static_cast<ptrdiff_t>(row / 2) * in.stride[1],
                    in.data[2] + static_cast<ptrdiff_t>(row / 2) * in.stride[2],
                    out + static_cast<ptrdiff_t>(row) * outStride, 0, in.width, f);
    }
}
