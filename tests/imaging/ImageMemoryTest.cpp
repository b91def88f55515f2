// Image memory the program frees is kept for the next image of its size, within a bound. Each test
// is its own process (CTest runs them one by one), so the allocator starts from its defaults.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <opencv2/core/core_c.h>

#include "platform/cv/ImageMemory.h"
#include "support/ImageFixtures.h"

namespace {

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long ResidentKb()
{
    unsigned long size = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<long>(resident * 4) : -1;
}

ImagePtr FilledImage(CvSize size)
{
    ImagePtr image(cvCreateImage(size, IPL_DEPTH_8U, 3));
    std::memset(image->imageData, 0x5a, static_cast<size_t>(image->imageSize));
    return image;
}

// A command's release of the old result and fresh copy of the source, as the processor makes them:
// the copy lands in memory the process already has, with no page to fault in.
TEST(ImageMemory, FreshCopyReusesTheMemoryOfTheReleasedOne)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring their own allocator";
#else
    KeepImageMemoryForReuse();
    for (const CvSize size : {cvSize(640, 480), cvSize(3840, 2160)}) {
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

// What is kept is bounded: images released together beyond the bound go back to the system.
TEST(ImageMemory, ManyReleasedImagesGoBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring their own allocator";
#else
    KeepImageMemoryForReuse();
    const long idle = ResidentKb();
    std::vector<ImagePtr> images;
    for (int i = 0; i < 4; ++i) images.push_back(FilledImage(cvSize(6000, 4000)));  // 4 x 72 MB
    const long full = ResidentKb();
    ASSERT_GT(full - idle, 4 * 70000);
    while (!images.empty()) images.pop_back();
    EXPECT_LT(ResidentKb() - idle, 72000 + 16 * 1024);
#endif
}

}  // namespace
