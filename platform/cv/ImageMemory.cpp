#include "platform/cv/ImageMemory.h"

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

#include <cstdint>
#include <exception>
#include <fstream>
#include <memory>

namespace {
// Free memory at the top of the heap beyond this goes back to the system: a few images' worth.
constexpr int kKeptFreeMemory = 128 * 1024 * 1024;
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
#endif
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

void AskForHugePages(void* data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (!data || size < kHugePagesFrom || page == 0 || (page & (page - 1)) != 0) return;
    // madvise takes whole pages; the kernel then maps a huge page wherever a whole aligned one
    // lies inside the range. Without the feature the call fails, which changes nothing.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}
