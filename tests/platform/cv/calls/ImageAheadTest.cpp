// A picture decoded ahead is handed over once, to the load of the same name and mode, and only
// while the file is the one decoded.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <opencv2/imgcodecs.hpp>

#include "platform/cv/calls/ImageAhead.h"
#include "platform/cv/calls/CloneAndErode.h"
#include "platform/cv/memory/ImageMemory.h"
#include "support/ImageFiles.h"
#include "support/ImageFixtures.h"
#include "support/OpenWatch.h"
#include "support/TempDir.h"

namespace {

TEST(ImageLoadedAhead, HandsThePictureOverOnceToTheSameNameAndMode)
{
    TempDir dir;
    const std::string file = dir.Write("photo.jpg", Encode(PatternImage(33, 21), ".jpg"));
    const cv::Mat expected = cv::imread(file, cv::IMREAD_COLOR);
    const struct {
        const char* what;
        std::string path;
        int iscolor;
        bool taken;
    } cases[] = {
        {"another name", dir.File("other.jpg"), 1, false},
        {"another mode", file, 0, false},
        {"the same", file, 1, true},
        {"the same again", file, 1, false},
    };
    ImageLoadedAhead ahead;
    ahead.Start(file, 1);
    ahead.Start(dir.File("other.jpg"), 1);  // only the first start counts
    for (const auto& c : cases) {
        IplImage* image = nullptr;
        EXPECT_EQ(ahead.Take(c.path.c_str(), c.iscolor, &image), c.taken) << c.what;
        ImagePtr owned(image);
        if (!c.taken) continue;
        ASSERT_TRUE(owned) << c.what;
        EXPECT_EQ(cv::norm(cv::cvarrToMat(owned.get()), expected, cv::NORM_INF), 0) << c.what;
    }
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The wait for a large picture makes the memory of its two first copies ready: they fault in
// almost nothing.
TEST(ImageLoadedAhead, ThePicturesFirstCopiesFindTheirMemoryReady)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring their own allocator";
#else
    KeepImageMemoryForReuse();
    TempDir dir;
    const std::string file = dir.Write("photo.jpg", Encode(PatternImage(4000, 3000), ".jpg"));
    ImageLoadedAhead ahead;
    ahead.Start(file, 1);
    IplImage* image = nullptr;
    ASSERT_TRUE(ahead.Take(file.c_str(), 1, &image));
    ImagePtr picture(image);
    ASSERT_TRUE(picture);
    const long before = MinorFaults();
    const ImagePtr untouched(CloneImageOrNull(picture.get()));
    const ImagePtr shown(CloneImageOrNull(picture.get()));
    ASSERT_TRUE(untouched && shown);
    EXPECT_LT(MinorFaults() - before, picture->imageSize / 4096 / 10);
#endif
}

TEST(ImageLoadedAhead, AFileChangedSinceIsNotHandedOver)
{
    TempDir dir;
    const std::string file = dir.Write("photo.png", Encode(PatternImage(16, 16), ".png"));
    OpenWatch watch(file);
    ASSERT_TRUE(watch.Watching());
    ImageLoadedAhead ahead;
    ahead.Start(file, 1);
    // Replaced by another file of the same name, as an editor saving over it does, once the loader
    // has begun to read it: a change from then on is one since the decoding began.
    ASSERT_TRUE(watch.WaitForOpen());
    const std::string replacement = dir.Write("new.png", Encode(PatternImage(24, 8), ".png"));
    std::filesystem::rename(replacement, file);
    IplImage* image = nullptr;
    EXPECT_FALSE(ahead.Take(file.c_str(), 1, &image));
    EXPECT_EQ(image, nullptr);
}

TEST(ImageLoadedAhead, AFileThatIsNoImageGivesNull)
{
    TempDir dir;
    const std::string file = dir.Write("notes.txt", "not a picture\n");
    ImageLoadedAhead ahead;
    ahead.Start(file, 1);
    IplImage* image = reinterpret_cast<IplImage*>(1);
    EXPECT_TRUE(ahead.Take(file.c_str(), 1, &image));
    EXPECT_EQ(image, nullptr);
}

}  // namespace
