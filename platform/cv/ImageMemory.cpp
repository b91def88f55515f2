#include "platform/cv/ImageMemory.h"

// Any C library header defines __GLIBC__ on glibc; without one the test below is always false.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Free memory at the top of the heap beyond this goes back to the system: a few images' worth.
constexpr int kKeptFreeMemory = 128 * 1024 * 1024;
}  // namespace

void KeepImageMemoryForReuse()
{
#if defined(__GLIBC__)
    // Every block comes from the heap, however large: glibc maps blocks above its mmap threshold
    // on their own and unmaps them when freed, and the threshold cannot be raised above 32 MB, less
    // than a 24-megapixel photo (72 MB). Reusing a freed image saves the kernel zeroing each of its
    // pages again, on any machine. Threads other than the main one still get their largest blocks
    // mapped: their heaps are at most 64 MB.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
