// JPEG photos decoded straight into their image: what this way takes comes out byte for byte as
// imread makes it, and what it cannot make the same (turned photos, cut files) it leaves to the
// codec module, through which cvLoadImage still gives imread's picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/cv/files/JpegStraight.h"
#include "platform/cv/calls/LoadImage.h"
#include "support/ImageFiles.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

namespace {

// `parameters` is imencode's flat list of flag and value pairs; left empty, it means the encoder's
// defaults.
std::string Jpeg(const cv::Mat& picture, std::vector<int> parameters = {})
{
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", picture, bytes, parameters);
    return std::string(bytes.begin(), bytes.end());
}

// Low byte first: 0x0112 becomes 12 01. Bits above the sixteenth are lost, so callers pass at most
// 0xFFFF.
std::string Little16(unsigned value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Little32(std::uint32_t value)
{
    return Little16(value & 0xFFFF) + Little16(value >> 16);
}

// `jpeg` with an EXIF block after its start marker: one IFD entry `tag` of SHORT `value` (the
// orientation is tag 0x0112), in Intel or Motorola byte order.
std::string WithExif(const std::string& jpeg, unsigned tag, unsigned value, bool motorola = false)
{
    const auto u16 = [motorola](unsigned v) {
        return motorola ? std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)} : Little16(v);
    };
    const auto u32 = [motorola](std::uint32_t v) { return motorola ? BigEndian32(v) : Little32(v); };
    // The explicit length of 4 is needed because the literals contain a zero byte, at which a
    // plain conversion would stop.
    std::string tiff = motorola ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    // The IFD starts at offset 8, right after the header. It holds one entry: tag, type 3 (SHORT),
    // count 1, and the value in the first two bytes of a four-byte field, padded with zero. The
    // last zero says that no other IFD follows.
    tiff += u32(8) + u16(1) + u16(tag) + u16(3) + u32(1) + u16(value) + u16(0) + u32(0);
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // The segment length is big-endian in either TIFF byte order and counts its own two bytes: a
    // 26-byte TIFF block plus the 6-byte Exif prefix gives 32, written as 34.
    const std::string segment = std::string("\xFF\xE1") + static_cast<char>((body.size() + 2) >> 8) +
                                static_cast<char>((body.size() + 2) & 0xFF) + body;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// `image` must not be null. A failed ASSERT leaves only this helper, so the calling test goes on
// to its next case.
void ExpectImreadsPicture(const IplImage* image, const std::string& file, int iscolor, const std::string& what)
{
    // imread applies the EXIF orientation in both modes, so for a turned photo the expected
    // picture is already turned.
    const cv::Mat expected = cv::imread(file, iscolor ? cv::IMREAD_COLOR : cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(expected.empty()) << what;
    ASSERT_EQ(image->width, expected.cols) << what;
    ASSERT_EQ(image->height, expected.rows) << what;
    ASSERT_EQ(image->nChannels, expected.channels()) << what;
    for (int y = 0; y < expected.rows; ++y) {
        // Only the pixels are compared, not the row padding: 303 of 304 bytes for a colour row 101
        // pixels wide.
        ASSERT_EQ(0, std::memcmp(Row(image, y), expected.ptr(y), expected.cols * expected.channels()))
            << what << " row " << y;
    }
}

TEST(JpegStraight, TakesCompleteUprightJpegsAndMakesImreadsPicture)
{
    TempDir dir;
    const cv::Mat colour = PatternImage(101, 67);  // rows padded in the IplImage
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    const std::string baseline = Jpeg(colour);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"baseline", baseline},
        {"progressive", Jpeg(colour, {cv::IMWRITE_JPEG_PROGRESSIVE, 1})},
        {"optimised, restart markers", Jpeg(colour, {cv::IMWRITE_JPEG_OPTIMIZE, 1, cv::IMWRITE_JPEG_RST_INTERVAL, 3})},
        {"no chroma subsampling", Jpeg(colour, {cv::IMWRITE_JPEG_QUALITY, 100})},
        {"greyscale", Jpeg(grey)},
        {"EXIF orientation 1", WithExif(baseline, 0x0112, 1)},
        {"EXIF without orientation", WithExif(baseline, 0x010F, 7)},
        {"trailing bytes", baseline + "trailing bytes after the image"},
    };
    for (const auto& c : cases) {
        const std::string file = dir.Write("photo.jpg", c.bytes);
        for (int iscolor : {1, 0}) {
            // Each file is decoded in colour and in grey, as the two modes have different row
            // lengths and channel counts.
            ImagePtr image(DecodeJpegStraight(file.c_str(), iscolor));
            ASSERT_TRUE(image) << c.what << ", iscolor " << iscolor;
            ExpectImreadsPicture(image.get(), file, iscolor, c.what);
        }
    }
}

TEST(JpegStraight, DeclinesWhatImreadWouldMakeOtherwiseAndCvLoadImageStillGivesIt)
{
    TempDir dir;
    const cv::Mat colour = PatternImage(40, 24);
    const std::string baseline = Jpeg(colour);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"turned by EXIF (6)", WithExif(baseline, 0x0112, 6)},
        {"turned by EXIF, Motorola order (8)", WithExif(baseline, 0x0112, 8, true)},
        {"mirrored by EXIF (2)", WithExif(baseline, 0x0112, 2)},
        {"cut in its scan", baseline.substr(0, baseline.size() / 2)},
        {"not a JPEG", Encode(colour, ".png")},
    };
    for (const auto& c : cases) {
        const std::string file = dir.Write("photo.jpg", c.bytes);
        EXPECT_EQ(DecodeJpegStraight(file.c_str(), 1), nullptr) << c.what;
        // The PNG case stops at the refusal; files that start as a JPEG must also load through
        // cvLoadImage. That includes the cut one, for which imread still returns a picture.
        if (c.bytes.rfind("\xFF\xD8", 0) == 0) {
            ImagePtr loaded(cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR));
            ASSERT_TRUE(loaded) << c.what;
            ExpectImreadsPicture(loaded.get(), file, 1, c.what);
        }
    }
    // cvLoadImage's "unchanged" is left to the module too.
    EXPECT_EQ(DecodeJpegStraight(dir.Write("photo.jpg", baseline).c_str(), -1), nullptr);
}

TEST(JpegStraight, TellsAnUprightPictureFromItsExif)
{
    const std::string jpeg = Jpeg(PatternImage(8, 8));
    // The orientation is 1, so once the byte order is damaged a false answer can come only from
    // the unreadable block, not from a turned picture.
    std::string brokenExif = WithExif(jpeg, 0x0112, 1);
    brokenExif[2 + 4 + 6] = 'X';  // the TIFF byte order
    // The segment claims 0xFFF0 = 65520 bytes in a file of 10. "Exif" is a separate literal
    // because its E is a hex digit and would be read as part of the \xF0 escape.
    std::string oversizedSegment = jpeg.substr(0, 2) + "\xFF\xE1\xFF\xF0" + "Exif";
    const struct {
        const char* what;
        std::string bytes;
        bool upright;
    } cases[] = {
        {"no EXIF", jpeg, true},
        {"orientation 1", WithExif(jpeg, 0x0112, 1), true},
        {"orientation 1, Motorola order", WithExif(jpeg, 0x0112, 1, true), true},
        {"EXIF without orientation", WithExif(jpeg, 0x0110, 3), true},
        {"orientation 3", WithExif(jpeg, 0x0112, 3), false},
        {"orientation 6, Motorola order", WithExif(jpeg, 0x0112, 6, true), false},
        {"unreadable EXIF", brokenExif, false},
        {"segment longer than the file", oversizedSegment, false},
        {"not a JPEG", "\x89PNG\r\n\x1a\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        // The size is passed separately, so zero bytes inside the data do not end it, and the
        // empty case arrives as length 0.
        EXPECT_EQ(JpegIsUpright(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), c.upright)
            << c.what;
    }
}

}  // namespace
