/*
 * Asks an x86-64 processor once for its vector level and keeps the answer for later calls.
 */
#include "imaging/SimdLevel.h"

SimdLevel DetectedSimdLevel()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const SimdLevel level = [] {
        __builtin_cpu_init();
        // Tested widest first, since a processor with AVX2 also passes the SSSE3 test.
        if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
        if (__builtin_cpu_supports("ssse3")) return SimdLevel::Ssse3;
        return SimdLevel::Sse2;
    }();
    return level;
#else
    return SimdLevel::None;
#endif
}
