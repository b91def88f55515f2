#include "platform/cv/memory/ImageMemory.h"

// Any C library header defines __GLIBC__ on glibc; without one the test below is always false.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <exception>
#include <fstream>
#include <memory>

namespace {
// Free memory at the top of the heap beyond this goes back to the system: a few images' worth.
constexpr int kKeptFreeMemory = 128 * 1024 * 1024;
// Set once image memory is kept: memory prepared ahead is otherwise given back when freed.
std::atomic<bool> g_keeping{false};
// Kept free at the top of the heap now: at least kKeptFreeMemory, more while memory prepared ahead
// waits for its images.
std::size_t g_keptFree = kKeptFreeMemory;
// Smaller buffers hold few whole huge pages: not worth a system call.
constexpr std::size_t kHugePagesFrom = 8 * 1024 * 1024;

// The first line of a small text file, without its end; empty when it cannot be read.
std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}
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
    g_keeping = true;
#endif
}

PreparedImageMemory::PreparedImageMemory(std::size_t copies, std::size_t bytesEach, const std::atomic<bool>& enough)
{
#if defined(__GLIBC__) && defined(__linux__)
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (copies == 0 || bytesEach == 0 || !g_keeping || page == 0) return;
    // Each block the copies take carries the allocator's header and, for an IplImage, OpenCV's
    // alignment (72 bytes): a page each covers both.
    if (bytesEach > SIZE_MAX / copies - page) return;
    const std::size_t bytes = copies * (bytesEach + page);
    // Freed, the block joins the free top of the heap, which must not then go back at once. The
    // bound stays raised: it is what the process used at its peak anyway.
    constexpr std::size_t kSlack = 16 * 1024 * 1024;
    if (bytes + kSlack > g_keptFree && bytes < INT_MAX - kSlack) {
        g_keptFree = bytes + kSlack;
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(g_keptFree));
    }
    m_block = std::malloc(bytes);
    if (!m_block) return;
    PreferHugePages(m_block, bytes);
    // A piece at a time, looking between pieces whether the wait is over. Each page is written once
    // from here as well, even where the kernel made it present: under a hypervisor that keeps page
    // tables of its own (shadow paging), a page's first write from the program costs an exit to it
    // however present the page is (WriteEveryPage).
    constexpr std::size_t kPiece = 8 * 1024 * 1024;
    auto* bytesOf = static_cast<unsigned char*>(m_block);
    for (std::size_t at = 0; at < bytes && !enough; at += kPiece) {
        const std::size_t piece = std::min(kPiece, bytes - at);
        MakePagesPresent(bytesOf + at, piece);
        WriteEveryPage(bytesOf + at, piece);
    }
#else
    (void)copies;
    (void)bytesEach;
    (void)enough;
#endif
}

PreparedImageMemory::~PreparedImageMemory()
{
    std::free(m_block);
}

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool HugePagesPay(const std::string& sysfs)
{
    // Each virtio device has its type in "device" and its negotiated features in "features", one
    // character '0' or '1' a feature bit, bit 0 first.
    constexpr const char* kBalloon = "0x0005";
    constexpr std::size_t kFreePageReporting = 5;
    try {
        const std::string devices = sysfs + "/bus/virtio/devices";
        const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(devices.c_str()), ::closedir);
        if (!directory) return true;
        while (const dirent* entry = ::readdir(directory.get())) {
            if (entry->d_name[0] == '.') continue;
            const std::string device = devices + "/" + entry->d_name;
            if (FirstLine(device + "/device") != kBalloon) continue;
            const std::string features = FirstLine(device + "/features");
            if (features.size() > kFreePageReporting && features[kFreePageReporting] == '1') return false;
        }
        return true;
    } catch (const std::exception&) {
        return true;  // no memory to look: as on most machines
    }
}

void PreferHugePages(void* data, std::size_t size)
{
    static const bool pay = HugePagesPay("/sys");
    if (pay) AskForHugePages(data, size);
}

namespace {

// The whole pages inside [data, data + size): false when there are none.
bool WholePages(void* data, std::size_t size, std::uintptr_t* begin, std::uintptr_t* end)
{
#if defined(__linux__)
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (!data || page == 0 || (page & (page - 1)) != 0) return false;
    *begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    *end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    return *end > *begin;
#else
    (void)data, (void)size, (void)begin, (void)end;
    return false;
#endif
}

}  // namespace

void WriteEveryPage(void* data, std::size_t size)
{
#if defined(__linux__)
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (!data || page == 0) return;
    auto* bytes = static_cast<unsigned char*>(data);
    // The first byte of each page that starts inside, and the buffer's own first byte. Adding 0 in
    // one instruction is a write to the processor and the page tables, and changes no byte even
    // of a buffer that another thread writes meanwhile.
    auto write = [](unsigned char* byte) { __atomic_fetch_add(byte, 0, __ATOMIC_RELAXED); };
    const std::size_t first = (page - reinterpret_cast<std::uintptr_t>(data) % page) % page;
    if (size > 0) write(bytes);
    for (std::size_t at = first; at < size; at += page) write(bytes + at);
#else
    (void)data, (void)size;
#endif
}

bool MakePagesPresent(void* data, std::size_t size)
{
#if defined(__linux__)
    // Not in every kernel header the program may be built with.
    constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE
    std::uintptr_t begin = 0, end = 0;
    if (!WholePages(data, size, &begin, &end)) return false;
    return ::madvise(reinterpret_cast<void*>(begin), end - begin, kPopulateWrite) == 0;
#else
    (void)data, (void)size;
    return false;
#endif
}

OutOfChildProcesses::OutOfChildProcesses(void* data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_DONTFORK)
    std::uintptr_t begin = 0, end = 0;
    if (size < kHugePagesFrom || !WholePages(data, size, &begin, &end)) return;
    if (::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTFORK) != 0) return;
    m_begin = begin;
    m_end = end;
#else
    (void)data, (void)size;
#endif
}

OutOfChildProcesses::~OutOfChildProcesses()
{
#if defined(__linux__) && defined(MADV_DOFORK)
    if (Kept()) ::madvise(reinterpret_cast<void*>(m_begin), m_end - m_begin, MADV_DOFORK);
#endif
}

void AskForHugePages(void* data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // madvise takes whole pages; the kernel then maps a huge page wherever a whole aligned one
    // lies inside the range. Without the feature the call fails, which changes nothing.
    std::uintptr_t begin = 0, end = 0;
    if (size < kHugePagesFrom || !WholePages(data, size, &begin, &end)) return;
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}
