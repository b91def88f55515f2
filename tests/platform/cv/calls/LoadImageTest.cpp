#include "platform/cv/calls/LoadImage.h"

#include "platform/cv/files/ImageCodecs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/ImageFiles.h"
#include "support/ImageFixtures.h"
#include "support/OpenDescriptors.h"
#include "support/TempDir.h"

namespace {

TEST(CvLoadImage, ReturnsColourImagesWithAlignedRows)
{
    TempDir dir;
    for (int width : {1, 4, 5, 6, 7}) {
        const cv::Mat pattern = PatternImage(width, 3);
        const std::string file = dir.Write("pattern.png", Encode(pattern, ".png"));
        ImagePtr image(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR));
        ASSERT_TRUE(image) << width;
        EXPECT_EQ(image->nChannels, 3);
        EXPECT_EQ(image->depth, IPL_DEPTH_8U);
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->widthStep % 4, 0);
        EXPECT_GE(image->widthStep, 3 * width);
        if ((3 * width) % 4 != 0) {
            EXPECT_GT(image->widthStep, 3 * width);
        }
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(Row(image.get(), y), pattern.ptr(y), 3 * width)) << width << " row " << y;
    }
}

TEST(CvLoadImage, GreyscaleFileArrivesWithThreeEqualChannels)
{
    TempDir dir;
    cv::Mat grey(4, 6, CV_8UC1);
    for (int i = 0; i < 24; ++i) grey.data[i] = static_cast<std::uint8_t>(i * 10);
    const std::string file = dir.Write("grey.png", Encode(grey, ".png"));
    ImagePtr image(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->nChannels, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(Row(image.get(), y)[3 * x + c], grey.at<std::uint8_t>(y, x));
}

TEST(CvLoadImage, UnreadableFilesGiveNull)
{
    TempDir dir;
    const std::string jpeg = Encode(PatternImage(64, 64), ".jpg");
    const std::string fifo = dir.File("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder.bmp");
    std::filesystem::create_directory_symlink(dir.path() / "folder.bmp", dir.path() / "link.jpg");

    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", dir.File("missing.bmp")},
        {"0-byte file", dir.Write("empty.bmp", "")},
        {"JPEG cut before its first scan", dir.Write("cut.jpg", jpeg.substr(0, jpeg.find("\xFF\xDA")))},
        {"text named .bmp", dir.Write("text.bmp", "this is not a picture\n")},
        {"BMP claiming 100000 x 100000 pixels", dir.Write("huge.bmp", BmpHeader(100000, 100000, 48))},
        {"BMP claiming a negative width", dir.Write("negative.bmp", BmpHeader(-5, 5, 48))},
        {"a folder", dir.File("folder.bmp")},
        {"a link to a folder", dir.File("link.jpg")},
        {"a FIFO, which must not block", fifo},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cvLoadImage(c.path.c_str(), CV_LOAD_IMAGE_COLOR), nullptr) << c.what;
    }
    EXPECT_EQ(cvLoadImage(nullptr, CV_LOAD_IMAGE_COLOR), nullptr);
}

TEST(CvLoadImage, ReadsPathsWithSpacesAndNonAsciiLetters)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "città vecchia");
    const std::string file = dir.Write("città vecchia/perché è così.bmp", Encode(PatternImage(5, 2), ".bmp"));
    ImagePtr image(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 5);
}

}  // namespace

namespace {

void ExpectSameAsImread(const std::string& file, const std::string& what)
{
    const cv::Mat expected = cv::imread(file, cv::IMREAD_COLOR);
    ImagePtr image(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR));
    ASSERT_FALSE(expected.empty()) << what;
    ASSERT_TRUE(image) << what;
    ASSERT_EQ(image->width, expected.cols) << what;
    ASSERT_EQ(image->height, expected.rows) << what;
    for (int y = 0; y < expected.rows; ++y)
        ASSERT_EQ(0, std::memcmp(Row(image.get(), y), expected.ptr(y), 3 * expected.cols)) << what << " row " << y;
}

// Whatever cv::imread makes of a file, cvLoadImage makes the same: extra bytes after a complete
// JPEG (camera trailers, appended data) are passed over, and a JPEG cut off in a scan shows what
// it holds, as every viewer shows it.
TEST(CvLoadImage, LoadsWhatImreadLoads)
{
    TempDir dir;
    const cv::Mat pattern = PatternImage(160, 120);
    const std::string jpeg = Encode(pattern, ".jpg");
    std::vector<std::uint8_t> encoded;
    cv::imencode(".jpg", pattern, encoded, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
    const std::string progressive(encoded.begin(), encoded.end());
    const std::string thumbnail = Encode(PatternImage(16, 12), ".jpg");
    std::vector<std::pair<std::string, std::string>> cases = {
        {"JPEG followed by FF DA", jpeg + "\xFF\xDA"},
        {"JPEG followed by FF DA and more", jpeg + "\xFF\xDA" + std::string(300, '\x55')},
        {"JPEG followed by another JPEG", jpeg + thumbnail},
        {"progressive JPEG followed by FF DA", progressive + "\xFF\xDA"},
        {"JPEG cut in its scan", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG cut right after its scan began", jpeg.substr(0, jpeg.find("\xFF\xDA") + 40)},
        {"progressive JPEG cut in a later scan", progressive.substr(0, progressive.size() * 3 / 4)},
    };
    for (const auto& [what, bytes] : EncodedInEveryFormat()) {
        if (what != ".hdr") cases.emplace_back(what, bytes);  // not read (see below)
    }
    for (const auto& [what, bytes] : cases) ExpectSameAsImread(dir.Write("image", bytes), what);
}

// A load that fails leaves nothing open, whichever decoder found the file damaged: files of every
// format cut short and with bytes changed at random. Radiance HDR files are not read at all, since
// OpenCV's decoder for them leaves the file open on every damaged one; DICOM, whose decoder stops
// the process on one, is tested with the loader.
TEST(CvLoadImage, DamagedFilesOfEveryFormatLeaveNothingOpen)
{
    TempDir dir;
    std::mt19937 random(11);
    ASSERT_NE(ImageDecoder(), nullptr);  // the codec libraries' own descriptors opened beforehand
    for (const auto& [what, original] : EncodedInEveryFormat()) {
        const int before = OpenDescriptors();
        int failed = 0;
        for (int round = 0; round < 40; ++round) {
            std::string bytes = original;
            if (round % 2 == 0) {
                bytes.resize(random() % bytes.size());
            } else {
                for (int i = 0; i < 4; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
            }
            ImagePtr image(cvLoadImage(dir.Write("damaged", bytes).c_str(), CV_LOAD_IMAGE_COLOR));
            failed += image ? 0 : 1;
        }
        EXPECT_GT(failed, 0) << what;  // the decoder's failure paths were taken
        EXPECT_EQ(OpenDescriptors(), before) << what;
    }
    cv::Mat floating;
    PatternImage(8, 8).convertTo(floating, CV_32FC3, 1.0 / 255);
    EXPECT_EQ(cvLoadImage(dir.Write("whole.hdr", Encode(floating, ".hdr")).c_str(), CV_LOAD_IMAGE_COLOR), nullptr);  // refused
}

// Reads the bytes this process has read from files so far (the kernel's count).
long long BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// A large file that no decoder claims is refused from its first bytes: a sparse gigabyte named
// like an image, and a video chosen under "All Files". The file is not read, whatever its size.
TEST(CvLoadImage, LargeFilesThatNoDecoderClaimsAreNotRead)
{
    TempDir dir;
    ASSERT_NE(ImageDecoder(), nullptr);  // loaded now, so that reading its libraries is not counted
    const long long gigabyte = 1LL << 30;
    const struct {
        const char* name;
        std::string start;
    } cases[] = {
        {"zeros.png", ""},
        {"zeros.jpg", ""},
        {"zeros.bmp", ""},
        {"video.mp4", std::string("\0\0\0\x20" "ftypisom\0\0\x02\0isomiso2avc1mp41", 32)},
    };
    for (const auto& c : cases) {
        const std::string file = dir.Write(c.name, c.start);
        std::filesystem::resize_file(file, gigabyte);
        const long long before = BytesReadSoFar();
        EXPECT_EQ(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR), nullptr) << c.name;
        EXPECT_LT(BytesReadSoFar() - before, 64 * 1024) << c.name;
        std::filesystem::remove(file);
    }
}

TEST(CvLoadImage, LargeRealImagesStillLoad)
{
    TempDir dir;
    cv::Mat big(3000, 4000, CV_8UC3);
    cv::randu(big, 0, 256);
    const std::string file = dir.File("big.bmp");
    ASSERT_TRUE(cv::imwrite(file, big));
    ImagePtr image(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4000);
    EXPECT_EQ(image->height, 3000);
    EXPECT_EQ(0, std::memcmp(Row(image.get(), 2999), big.ptr(2999), 3 * 4000));
}

TEST(CvLoadImage, CompleteJpegsLoadWhateverTheirLayout)
{
    TempDir dir;
    const cv::Mat pattern = PatternImage(48, 32);
    std::vector<std::uint8_t> progressive;
    cv::imencode(".jpg", pattern, progressive, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
    const std::string baseline = Encode(pattern, ".jpg");
    const std::string files[] = {
        dir.Write("baseline.jpg", baseline),
        dir.Write("progressive.jpg", std::string(progressive.begin(), progressive.end())),
        dir.Write("trailing.jpg", baseline + "trailing bytes after the image"),
    };
    for (const std::string& file : files) {
        ImagePtr image(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR));
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->width, 48);
    }
}

}  // namespace

namespace {

// Headers that declare gigapixels over a few bytes of data: refused, or given up when the data runs
// out, without holding the declared memory afterwards.
TEST(CvLoadImage, ImagesDeclaringGigapixelsFailCleanly)
{
    TempDir dir;
    const std::string jpeg = Encode(PatternImage(16, 16), ".jpg");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"PNG of 100000 x 100000", PngDeclaring(100000, 100000)},
        {"PNG of 30000 x 30000", PngDeclaring(30000, 30000)},
        {"PNG of 1 x 2000000000", PngDeclaring(1, 2000000000)},
        {"PNG of 2147483647 x 2147483647", PngDeclaring(0x7FFFFFFF, 0x7FFFFFFF)},
        {"PNG of 4294967295 x 4294967295", PngDeclaring(0xFFFFFFFF, 0xFFFFFFFF)},
        {"JPEG of 65535 x 65535", JpegDeclaring(jpeg, 65535, 65535)},
        {"JPEG of 30000 x 30000", JpegDeclaring(jpeg, 30000, 30000)},
    };
    for (const auto& c : cases) {
        const std::string file = dir.Write("big", c.bytes);
        EXPECT_EQ(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR), nullptr) << c.what;
    }
}

}  // namespace
