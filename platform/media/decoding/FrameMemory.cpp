#include "platform/media/decoding/FrameMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

// Pictures this large live in huge pages where the system offers them for the asking: the first
// writes into a new 4K frame would otherwise take some 8,000 page faults, each far dearer than the
// copy it interrupts (and dearer still in a virtual machine).
constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kPage = 4096;

size_t RoundUp(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }

void Unmap(void* length, uint8_t* data) { munmap(data, reinterpret_cast<size_t>(length)); }

// `length` bytes at an address that is a multiple of `alignment` (a multiple of the page).
void* MapAligned(size_t length, size_t alignment)
{
    const size_t reserved = length + alignment - kPage;
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = RoundUp(start, alignment);
    if (aligned > start) munmap(mapped, aligned - start);
    const uintptr_t end = start + reserved;
    if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

AVBufferRef* NewFrameMemory(size_t size)
{
    const bool huge = size >= kHugePage;
    const size_t length = RoundUp(size, huge ? kHugePage : kPage);
    void* data = MapAligned(length, huge ? kHugePage : kPage);
    if (!data) return nullptr;
#ifdef MADV_HUGEPAGE
    if (huge) madvise(data, length, MADV_HUGEPAGE);  // a hint: refused, it changes nothing
#endif
    AVBufferRef* buffer = av_buffer_create(static_cast<uint8_t*>(data), size, Unmap, reinterpret_cast<void*>(length), 0);
    if (!buffer) munmap(data, length);
    return buffer;
}
