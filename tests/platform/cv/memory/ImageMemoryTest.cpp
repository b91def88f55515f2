// Image memory the program frees is kept for the next image of its size. Each test is its own
// process (CTest runs them one by one), so the allocator starts from its defaults.

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include <opencv2/core/core_c.h>

#include "platform/cv/memory/ImageMemory.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

namespace {

long ResidentKb()
{
    unsigned long size = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<long>(resident * 4) : -1;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

ImagePtr FilledImage(CvSize size)
{
    ImagePtr image(cvCreateImage(size, IPL_DEPTH_8U, 3));
    std::memset(image->imageData, 0x5a, static_cast<size_t>(image->imageSize));
    return image;
}

// A command's release of the old result and fresh copy of the source, as the processor makes them:
// the copy lands in memory the process already has, with no page to fault in. The sizes span a
// small picture, a 4K frame and a 24-megapixel photo, larger than any block glibc would take from
// its heap while it maps large blocks on their own.
TEST(ImageMemory, FreshCopyReusesTheMemoryOfTheReleasedOne)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring their own allocator";
#else
    KeepImageMemoryForReuse();
    for (const CvSize size : {cvSize(640, 480), cvSize(3840, 2160), cvSize(6000, 4000)}) {
        const ImagePtr source = FilledImage(size);
        ImagePtr result(cvCloneImage(source.get()));
        const long pages = source->imageSize / 4096;
        for (int command = 0; command < 3; ++command) {
            const long before = MinorFaults();
            result.reset();
            result.reset(cvCloneImage(source.get()));
            EXPECT_LT(MinorFaults() - before, pages / 20 + 16) << size.width << "x" << size.height;
        }
    }
#endif
}

// Large buffers used in passing (a shrink's intermediate images), each pinned in the heap by a
// small block still in use after it, are given back when asked.
TEST(ImageMemory, FreeMemoryGoesBackWhenAsked)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring their own allocator";
#else
    KeepImageMemoryForReuse();
    const long idle = ResidentKb();
    std::vector<ImagePtr> passing;
    std::vector<std::unique_ptr<char[]>> pins;
    for (int i = 0; i < 4; ++i) {
        passing.push_back(FilledImage(cvSize(3000, 2000)));  // 18 MB each
        pins.emplace_back(new char[64]());
    }
    ASSERT_GT(ResidentKb() - idle, 4 * 17000);
    passing.clear();
    EXPECT_GT(ResidentKb() - idle, 4 * 17000) << "kept for reuse until asked";
    ReturnFreeMemory();
    EXPECT_LT(ResidentKb() - idle, 8 * 1024);
#endif
}

// Whether the kernel gives huge pages to memory that asks for them: "[always]" or "[madvise]".
[[maybe_unused]] bool HugePagesOnRequest()
{
    std::FILE* mode = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!mode) return false;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, mode) != nullptr;
    std::fclose(mode);
    return read && (std::strstr(line, "[always]") || std::strstr(line, "[madvise]"));
}

// A picture's fresh memory, asked for huge pages before its first touch, faults in a huge page at
// a time; a small buffer and the whole process's settings are left alone.
TEST(ImageMemory, LargeFreshBuffersFaultInHugePages)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring their own allocator";
#else
    if (!HugePagesOnRequest()) GTEST_SKIP() << "this kernel gives no huge pages on request";
    KeepImageMemoryForReuse();
    const std::size_t size = 6000 * 4000 * 3;
    std::unique_ptr<char[]> buffer(new char[size]);
    AskForHugePages(buffer.get(), size);
    const long before = MinorFaults();
    std::memset(buffer.get(), 0x5a, size);
    // 17,578 small pages; whole huge pages inside it 34, the ends in small pages at most 1,022.
    EXPECT_LT(MinorFaults() - before, 1500);
    AskForHugePages(nullptr, size);  // nothing to do, nothing done
#endif
}

// A fresh buffer made present in one call then fills without faulting, but for the pages it only
// partly covers.
TEST(ImageMemory, PagesMadePresentAreFilledWithoutFaults)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory faults in as the buffer is filled";
#endif
    const std::size_t size = 6000 * 4000 * 3;
    std::unique_ptr<char[]> buffer(new char[size]);
    if (!MakePagesPresent(buffer.get(), size)) GTEST_SKIP() << "this kernel cannot make pages present";
    const long before = MinorFaults();
    std::memset(buffer.get(), 0x5a, size);
    EXPECT_LE(MinorFaults() - before, 2);
    EXPECT_FALSE(MakePagesPresent(nullptr, size));
}

// Writing every page of a fresh buffer takes about one fault a page, leaves nothing to fault in
// when it is filled, and changes no byte of a buffer in use, whatever its alignment.
TEST(ImageMemory, EveryPageWrittenOnceWithoutChangingAByte)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // their shadow memory faults in too
    const std::size_t pages = 4096;
    const std::size_t size = pages * page;
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::unique_ptr<void, std::function<void(void*)>> fresh(mapped, [size](void* at) { ::munmap(at, size); });
    long before = MinorFaults();
    WriteEveryPage(fresh.get(), size);
    EXPECT_LE(MinorFaults() - before, static_cast<long>(pages + pages / 10));
    EXPECT_GE(MinorFaults() - before, static_cast<long>(pages - pages / 10));
    before = MinorFaults();
    std::memset(fresh.get(), 0x5a, size);
    EXPECT_LE(MinorFaults() - before, 2);
#endif

    std::vector<unsigned char> inUse(3 * page + 777);
    for (std::size_t i = 0; i < inUse.size(); ++i) inUse[i] = static_cast<unsigned char>(i * 7 + 1);
    const std::vector<unsigned char> expected = inUse;
    WriteEveryPage(inUse.data() + 13, inUse.size() - 13);
    EXPECT_EQ(inUse, expected);
}

// Memory prepared while waiting is where the next two pictures land, as the program makes them on
// opening a photo (the untouched copy an IplImage, the window's a block of the picture's exact
// size, as QImage allocates it): they fault in almost nothing and the heap does not grow by a
// picture. That holds also when something small was allocated behind the prepared block
// meanwhile, so that the block, freed, stays apart from the free top of the heap. Once the wait is
// over, nothing more is prepared.
class PreparedMemory : public testing::TestWithParam<bool> {};

TEST_P(PreparedMemory, PicturesLandInMemoryPreparedForThem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring their own allocator";
#else
    const bool pinned = GetParam();
    KeepImageMemoryForReuse();
    const CvSize size = cvSize(6000, 4000);
    const std::size_t bytes = 6000 * 4000 * 3;
    const long pages = static_cast<long>(bytes / 4096);
    const std::atomic<bool> waiting{false}, over{true};
    // The machine's answer on huge pages is read once, as the program has it by then (the decoding
    // asks first); read while the block is held, its leftovers would pin it.
    PreferHugePages(nullptr, 0);
    std::unique_ptr<char[]> pin;
    {
        const PreparedImageMemory prepared(2, bytes, waiting);
        ASSERT_TRUE(prepared.Made());
        // Larger than any free piece of a fresh heap: taken from its top, behind the block.
        if (pinned) pin.reset(new char[256 * 1024]());
    }
    ASSERT_EQ(mallinfo2().keepcost >= bytes, !pinned) << "the freed block is apart from the heap's top";
    const std::size_t heap = mallinfo2().arena;
    long before = MinorFaults();
    const ImagePtr untouched = FilledImage(size);
    const std::unique_ptr<char, decltype(&std::free)> windows(static_cast<char*>(std::malloc(bytes)), std::free);
    ASSERT_TRUE(windows);
    std::memset(windows.get(), 0x5a, bytes);
    EXPECT_LT(MinorFaults() - before, pages / 10);
    EXPECT_LT(mallinfo2().arena - heap, bytes / 2) << "a picture outside the prepared memory";

    {
        const PreparedImageMemory late(2, bytes, over);
    }
    before = MinorFaults();
    const ImagePtr third = FilledImage(size);
    EXPECT_GT(MinorFaults() - before, pages / 2) << "prepared although the wait was over";
#endif
}

INSTANTIATE_TEST_SUITE_P(BehindTheBlock, PreparedMemory, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pinned" : "Free"; });

// Writes every page of a buffer, which a child process was forked from and has ended, and counts
// the faults.
long FaultsWritingAfterAFork(char* buffer, std::size_t size)
{
    std::memset(buffer, 1, size);
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    const long before = MinorFaults();
    std::memset(buffer, 2, size);
    return MinorFaults() - before;
}

// A fork marks every page of the process as shared, and each later write faults: a buffer kept out
// of child processes is written afterwards as if nothing had forked. Small pages only, as the
// picture's memory has them where huge pages do not pay.
TEST(ImageMemory, BufferKeptOutOfChildProcessesIsWrittenAfterAForkWithoutFaults)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory faults in as the buffer is written";
#else
    const std::size_t size = 16 * 1024 * 1024;
    const long pages = static_cast<long>(size / 4096);
    void* const mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::unique_ptr<void, std::function<void(void*)>> unmapped(mapped, [size](void* at) { munmap(at, size); });
    madvise(mapped, size, MADV_NOHUGEPAGE);
    char* const buffer = static_cast<char*>(mapped);
    EXPECT_GT(FaultsWritingAfterAFork(buffer, size), pages / 2) << "a fork costs nothing here to begin with";
    {
        const OutOfChildProcesses kept(buffer, size);
        ASSERT_TRUE(kept.Kept());
        EXPECT_LT(FaultsWritingAfterAFork(buffer, size), 16);
    }
#endif
}

// What a child process forked from this one finds at `at`: the byte there; otherwise -1 when the
// child was ended by a signal, or a sanitizer's status for its report of one.
int ByteSeenByAChild(const char* at)
{
    const pid_t child = fork();
    if (child == 0) _exit(static_cast<unsigned char>(*at));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While kept out, the whole pages of the buffer are missing in a child, and the pages it only
// partly covers, which other blocks share, are not; once the keeping is over a child has all of it.
TEST(ImageMemory, ChildProcessesLackOnlyTheWholePagesOfABufferKeptOut)
{
    const std::size_t size = 16 * 1024 * 1024;
    std::unique_ptr<char[]> buffer(new char[size]);
    std::memset(buffer.get(), 42, size);
    const char* middle = buffer.get() + size / 2;
    {
        const OutOfChildProcesses kept(buffer.get() + 1, size - 2);
        ASSERT_TRUE(kept.Kept());
        EXPECT_NE(ByteSeenByAChild(middle), 42) << "read in a child";
        EXPECT_EQ(ByteSeenByAChild(buffer.get()), 42) << "the first page, which it only partly covers";
        EXPECT_EQ(ByteSeenByAChild(buffer.get() + size - 1), 42) << "the last page, likewise";
    }
    EXPECT_EQ(ByteSeenByAChild(middle), 42);
    const OutOfChildProcesses small(buffer.get(), 64 * 1024);
    EXPECT_FALSE(small.Kept()) << "a small buffer is left as it is";
    const OutOfChildProcesses none(nullptr, size);
    EXPECT_FALSE(none.Kept());
}

// Virtual machines whose host takes free huge-page blocks back are told from the others by their
// virtio devices.
TEST(ImageMemory, HugePagesPayExceptWhereTheHostTakesFreeMemoryBack)
{
    const TempDir temp;
    const std::string sysfs = temp.path().string();
    const auto device = [&](const char* name, const char* type, const char* features) {
        const std::filesystem::path path = temp.path() / "bus/virtio/devices" / name;
        std::filesystem::create_directories(path);
        std::ofstream(path / "device") << type << "\n";
        std::ofstream(path / "features") << features << "\n";
    };
    EXPECT_TRUE(HugePagesPay(sysfs)) << "no virtio bus: bare metal";
    device("virtio0", "0x0002", "0000010000000000");  // a disk with bit 5
    device("virtio1", "0x0005", "0110000000000000");  // a balloon that does not report
    EXPECT_TRUE(HugePagesPay(sysfs));
    device("virtio2", "0x0005", "0110010100000000");  // one that does
    EXPECT_FALSE(HugePagesPay(sysfs));
    EXPECT_TRUE(HugePagesPay(sysfs + "/nowhere"));
}

}  // namespace
