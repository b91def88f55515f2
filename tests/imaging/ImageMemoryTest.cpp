// Image memory the program frees is kept for the next image of its size. Each test is its own
// process (CTest runs them one by one), so the allocator starts from its defaults.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>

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

}  // namespace
