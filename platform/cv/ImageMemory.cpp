#include "platform/cv/ImageMemory.h"

// Any C library header defines __GLIBC__ on glibc; without one the test below is always false.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// The largest value glibc accepts for the mmap threshold on 64-bit systems: blocks up to this size
// (a 3840 x 2160 colour image is 24.9 MB) come from the heap and are reused.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
// Free memory at the top of the heap beyond this goes back to the system: a few images' worth.
constexpr int kKeptFreeMemory = 128 * 1024 * 1024;
}  // namespace

void KeepImageMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}
