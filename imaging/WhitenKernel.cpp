#include "imaging/WhitenKernel.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MORVANE_X86_KERNELS 1
#endif

namespace {

void WhitenScalar(std::uint8_t* p, int pixels)
{
    for (int i = 0; i < pixels; ++i, p += 3) {
        if (p[1] > p[0] && p[1] > p[2]) p[0] = p[1] = p[2] = 255;
    }
}

#ifdef MORVANE_X86_KERNELS
// Strided loads of blue, green and red would cost a shuffle per channel and direction. Instead the
// vectors stay interleaved: at every byte b, "b is above both its neighbours" is one comparison
// against unaligned loads shifted by one byte. A green byte qualifies its pixel by itself; a blue
// byte takes the answer of the byte after it, a red byte that of the byte before it. Masks of the
// byte roles, repeating every 3 bytes, pick the right answer for each lane.
//
// A block starts on a pixel boundary, so the bytes before it only reach lanes whose answer the role
// masks discard: its first vector shifts them in as zeros instead of loading them. Loading them
// would read bytes that the previous block has only just stored, which the processor cannot
// forward from a store of another size and stalls on. All loads of a block precede its stores, and
// the last vector reads up to 2 bytes past the block.

template <int Bytes>
struct RoleMasks {
    alignas(32) std::uint8_t blue[3][Bytes], green[3][Bytes], red[3][Bytes];
    constexpr RoleMasks() : blue(), green(), red()
    {
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < Bytes; ++i) {
                const int role = (v * Bytes + i) % 3;
                blue[v][i] = role == 0 ? 0xFF : 0;
                green[v][i] = role == 1 ? 0xFF : 0;
                red[v][i] = role == 2 ? 0xFF : 0;
            }
    }
};
constexpr RoleMasks<16> kMasks16;
constexpr RoleMasks<32> kMasks32;

// Whole blocks of 16 pixels, as long as the block and the 2 bytes after it lie inside the row;
// returns the first pixel not done.
int WhitenBlocksSse2(std::uint8_t* row, int pixels)
{
    const __m128i zero = _mm_setzero_si128();
    // x > y for unsigned bytes, kept where `keep` is set.
    auto above = [zero](__m128i x, __m128i y, __m128i keep) {
        return _mm_andnot_si128(_mm_cmpeq_epi8(_mm_subs_epu8(x, y), zero), keep);
    };
    auto mask = [](const std::uint8_t* m) { return _mm_load_si128(reinterpret_cast<const __m128i*>(m)); };
    int pixel = 0;
    for (; 3 * pixel + 48 + 2 <= 3 * pixels; pixel += 16) {
        std::uint8_t* block = row + 3 * pixel;
        __m128i bytes[3], whiten[3];
        for (int v = 0; v < 3; ++v) {
            const std::uint8_t* q = block + 16 * v;
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i a = v == 0 ? _mm_slli_si128(c, 2) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 2));
            const __m128i b = v == 0 ? _mm_slli_si128(c, 1) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2));
            bytes[v] = c;
            whiten[v] = _mm_or_si128(_mm_or_si128(above(c, _mm_max_epu8(b, d), mask(kMasks16.green[v])),
                                                  above(d, _mm_max_epu8(c, e), mask(kMasks16.blue[v]))),
                                     above(b, _mm_max_epu8(a, c), mask(kMasks16.red[v])));
        }
        for (int v = 0; v < 3; ++v)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 16 * v), _mm_or_si128(bytes[v], whiten[v]));
    }
    return pixel;
}

#define MORVANE_AVX2 __attribute__((target("avx2")))

// x > y for unsigned bytes, kept where `keep` is set.
MORVANE_AVX2 inline __m256i AboveAvx2(__m256i x, __m256i y, __m256i keep)
{
    return _mm256_andnot_si256(_mm256_cmpeq_epi8(_mm256_subs_epu8(x, y), _mm256_setzero_si256()), keep);
}

MORVANE_AVX2 inline __m256i MaskAvx2(const std::uint8_t* m)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

// The same with 32 pixels a block, for processors with AVX2.
MORVANE_AVX2 int WhitenBlocksAvx2(std::uint8_t* row, int pixels)
{
    int pixel = 0;
    for (; 3 * pixel + 96 + 2 <= 3 * pixels; pixel += 32) {
        std::uint8_t* block = row + 3 * pixel;
        __m256i bytes[3], whiten[3];
        for (int v = 0; v < 3; ++v) {
            const std::uint8_t* q = block + 32 * v;
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
            __m256i a, b;
            if (v == 0) {
                // c moved up by one and two bytes across the whole register, zeros shifted in.
                const __m256i lowIntoHigh = _mm256_permute2x128_si256(c, c, 0x08);
                a = _mm256_alignr_epi8(c, lowIntoHigh, 14);
                b = _mm256_alignr_epi8(c, lowIntoHigh, 15);
            } else {
                a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 2));
                b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 1));
            }
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
            const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 2));
            bytes[v] = c;
            whiten[v] = _mm256_or_si256(
                _mm256_or_si256(AboveAvx2(c, _mm256_max_epu8(b, d), MaskAvx2(kMasks32.green[v])),
                                AboveAvx2(d, _mm256_max_epu8(c, e), MaskAvx2(kMasks32.blue[v]))),
                AboveAvx2(b, _mm256_max_epu8(a, c), MaskAvx2(kMasks32.red[v])));
        }
        for (int v = 0; v < 3; ++v)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(block + 32 * v), _mm256_or_si256(bytes[v], whiten[v]));
    }
    return pixel;
}

using BlockKernel = int (*)(std::uint8_t*, int);

BlockKernel ChooseBlockKernel()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? WhitenBlocksAvx2 : WhitenBlocksSse2;
}
#endif

}  // namespace

void WhitenPixels(std::uint8_t* row, int pixels)
{
    if (pixels <= 0) return;
#ifdef MORVANE_X86_KERNELS
    static const BlockKernel blocks = ChooseBlockKernel();
    const int done = blocks(row, pixels);
    WhitenScalar(row + 3 * done, pixels - done);
#else
    WhitenScalar(row, pixels);
#endif
}
