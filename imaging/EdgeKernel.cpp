#include "imaging/EdgeKernel.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MORVANE_X86_KERNELS 1
#endif

namespace {

// Sums of two bytes and their difference fit in 16 bits; the compiler vectorises this loop well
// enough for processors without SSSE3.
void EdgeScalar(std::uint8_t* __restrict out, const std::uint8_t* cur, const std::uint8_t* above, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::int16_t v = static_cast<std::int16_t>((cur[i - 1] + cur[i]) - (above[i - 1] + above[i]));
        out[i] = static_cast<std::uint8_t>(v < 0 ? -v : v);
    }
}

#ifdef MORVANE_X86_KERNELS
// Multiply-add of adjacent byte pairs (pmaddubsw with weights 1, 1) sums byte i-1 and byte i in a
// 16-bit lane: loaded from cur - 1 it gives the sums for the even outputs, loaded from cur those for
// the odd outputs. The low byte of each even result and the low byte of each odd result moved up
// by 8 bits interleave back into output order.

// The row above is still in the cache from the previous row; the current row is asked for ahead of
// the hardware prefetcher. A prefetch past the image is harmless: it never faults.
constexpr int kPrefetchAhead = 768;

#define MORVANE_SSSE3 __attribute__((target("ssse3")))
#define MORVANE_AVX2 __attribute__((target("avx2")))

MORVANE_SSSE3 int EdgeBlocksSsse3(std::uint8_t* out, const std::uint8_t* cur, const std::uint8_t* above, int count)
{
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(cur + i + kPrefetchAhead), _MM_HINT_T0);
        const __m128i even = _mm_sub_epi16(_mm_maddubs_epi16(load(cur + i - 1), ones),
                                           _mm_maddubs_epi16(load(above + i - 1), ones));
        const __m128i odd = _mm_sub_epi16(_mm_maddubs_epi16(load(cur + i), ones),
                                          _mm_maddubs_epi16(load(above + i), ones));
        const __m128i bytes = _mm_or_si128(_mm_and_si128(_mm_abs_epi16(even), lowBytes),
                                           _mm_slli_epi16(_mm_abs_epi16(odd), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
    }
    return i;
}

MORVANE_AVX2 inline __m256i LoadAvx2(const std::uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

MORVANE_AVX2 int EdgeBlocksAvx2(std::uint8_t* out, const std::uint8_t* cur, const std::uint8_t* above, int count)
{
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        _mm_prefetch(reinterpret_cast<const char*>(cur + i + kPrefetchAhead), _MM_HINT_T0);
        const __m256i even = _mm256_sub_epi16(_mm256_maddubs_epi16(LoadAvx2(cur + i - 1), ones),
                                              _mm256_maddubs_epi16(LoadAvx2(above + i - 1), ones));
        const __m256i odd = _mm256_sub_epi16(_mm256_maddubs_epi16(LoadAvx2(cur + i), ones),
                                             _mm256_maddubs_epi16(LoadAvx2(above + i), ones));
        const __m256i bytes = _mm256_or_si256(_mm256_and_si256(_mm256_abs_epi16(even), lowBytes),
                                              _mm256_slli_epi16(_mm256_abs_epi16(odd), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
    }
    return i;
}
#endif

}  // namespace

void EdgeBytesAt(SimdLevel level, std::uint8_t* out, const std::uint8_t* cur, const std::uint8_t* above, int count)
{
    int done = 0;
#ifdef MORVANE_X86_KERNELS
    if (level == SimdLevel::Avx2) {
        done = EdgeBlocksAvx2(out, cur, above, count);
    } else if (level == SimdLevel::Ssse3) {
        done = EdgeBlocksSsse3(out, cur, above, count);
    }
#else
    (void)level;
#endif
    EdgeScalar(out + done, cur + done, above + done, count - done);
}

void EdgeBytes(std::uint8_t* out, const std::uint8_t* cur, const std::uint8_t* above, int count)
{
    EdgeBytesAt(DetectedSimdLevel(), out, cur, above, count);
}
