// What is known of a loaded picture before it is decoded, and which files are opened to find out:
// each written once, and agreeing with what OpenCV then makes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <opencv2/imgcodecs.hpp>

#include "platform/cv/files/ImageFileHeader.h"
#include "platform/cv/files/ImageFileLoader.h"
#include "platform/cv/files/LoadedPicture.h"
#include "platform/cv/files/RegularFile.h"
#include "support/ImageFiles.h"
#include "support/ImageFixtures.h"
#include "support/OpenWatch.h"
#include "support/TempDir.h"

namespace {

// The channels of the image that a load with each colour flag makes of a picture with alpha: the
// flag's count, or for the file's own channels the bound, which such a file reaches.
TEST(LoadedPicture, ChannelsAreThoseTheLoadMakes)
{
    TempDir dir;
    cv::Mat withAlpha(6, 5, CV_8UC4, cv::Scalar(10, 200, 30, 128));
    const std::string file = dir.Write("alpha.png", Encode(withAlpha, ".png"));
    const struct {
        const char* mode;
        int iscolor;
        bool own;
    } cases[] = {
        {"colour", 1, false},
        {"grey", 0, false},
        {"the file's own", -1, true},
    };
    for (const auto& c : cases) {
        const ImagePtr image(LoadImageFileWithProgramDecoders(file.c_str(), c.iscolor));
        ASSERT_TRUE(image) << c.mode;
        EXPECT_EQ(LoadedChannels(c.iscolor), image->nChannels) << c.mode;
        EXPECT_EQ(KeepsTheFilesChannels(c.iscolor), c.own) << c.mode;
    }
}

// The bytes a declared size stands for are those of the image cvCreateImage makes of it.
TEST(LoadedPicture, DeclaredBytesAreThoseOfTheImageMade)
{
    const struct {
        int width, height, channels;
    } cases[] = {{5, 3, 3}, {5, 3, 1}, {6, 2, 1}, {4, 2, 3}, {1, 1, 1}, {6000, 4000, 3}, {12001, 7, 3}};
    for (const auto& c : cases) {
        const ImagePtr made(cvCreateImage(cvSize(c.width, c.height), IPL_DEPTH_8U, c.channels));
        const DeclaredSize size{DeclaredSize::Kind::Known, static_cast<std::uint64_t>(c.width),
                                static_cast<std::uint64_t>(c.height)};
        EXPECT_EQ(PaddedRowBytes(size.width, c.channels), static_cast<std::uint64_t>(made->widthStep))
            << c.width << "x" << c.height << "x" << c.channels;
        EXPECT_EQ(DeclaredPictureBytes(size, c.channels), static_cast<std::uint64_t>(made->imageSize))
            << c.width << "x" << c.height << "x" << c.channels;
    }
    EXPECT_EQ(DeclaredPictureBytes(DeclaredSize{}, 3), 0u);
    EXPECT_EQ(DeclaredPictureBytes(DeclaredSize{DeclaredSize::Kind::Known, 30000, 30000}, 3), 0u);
    EXPECT_EQ(DeclaredPictureBytes(DeclaredSize{DeclaredSize::Kind::Buried, 4, 4}, 3), 0u);
}

// Only a regular file is opened; anything else is refused by its name, before it is opened, and a
// FIFO is not opened at all (its waiting writer would be let through).
TEST(RegularFile, OnlyARegularFileIsOpened)
{
    TempDir dir;
    const std::string file = dir.Write("photo.png", "0123456789");
    const std::string link = dir.File("link.png");
    std::filesystem::create_symlink(file, link);
    const std::string fifo = dir.File("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("folder.png");
    std::filesystem::create_directory(folder);
    const struct {
        const char* what;
        std::string path;
        bool opened;
        std::uint64_t size;
    } cases[] = {
        {"a regular file", file, true, 10},
        {"a link to one", link, true, 10},
        {"a FIFO", fifo, false, 0},
        {"a folder", folder, false, 0},
        {"no file", dir.File("missing.png"), false, 0},
        {"a device", "/dev/null", false, 0},
    };
    for (const auto& c : cases) {
        OpenWatch watch(c.path);
        const bool watched = watch.Watching();
        std::uint64_t size = 12345;
        const FileDescriptor opened = OpenRegularFile(c.path.c_str(), &size);
        EXPECT_EQ(opened.get() >= 0, c.opened) << c.what;
        if (c.opened) {
            EXPECT_EQ(size, c.size) << c.what;
        }
        // A device is opened by the rest of the system too: only the test's own files are watched.
        if (watched && c.path.rfind("/dev/", 0) != 0) {
            EXPECT_EQ(watch.Opened(), c.opened) << c.what;
        }
    }
    EXPECT_LT(OpenRegularFile(nullptr).get(), 0);
}

}  // namespace
