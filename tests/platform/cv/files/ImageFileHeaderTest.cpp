// What cvLoadImage learns from a file's first bytes before any decoder sees it: which of OpenCV's
// decoders claims the file (checked against OpenCV's own search), and the size its header declares.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/cv/files/ImageFileHeader.h"
#include "platform/cv/files/ImageFileLoader.h"
#include "platform/cv/files/ImageFormat.h"
#include "platform/cv/calls/LoadImage.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

namespace {

std::string Little(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string Big(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    for (unsigned char byte : bytes) {
        static const char kDigits[] = "0123456789ABCDEF";
        out += {kDigits[byte >> 4], kDigits[byte & 15], ' '};
    }
    return out;
}

ImageFormat Recognise(const std::string& bytes)
{
    const std::string head = bytes.substr(0, kImageSignatureBytes);
    return RecogniseImageFormat(reinterpret_cast<const unsigned char*>(head.data()), head.size());
}

DeclaredSize SizeOf(const std::string& bytes)
{
    return ReadDeclaredSize(Recognise(bytes), [&bytes](std::uint64_t offset, unsigned char* into, std::size_t size) {
        if (offset >= bytes.size()) return std::size_t{0};
        const std::size_t count = std::min<std::size_t>(size, bytes.size() - offset);
        std::memcpy(into, bytes.data() + offset, count);
        return count;
    });
}

// Headers that declare `width` x `height` pixels, followed by a few bytes of data, one per format
// whose header carries the size.
struct Declaring {
    const char* format;
    std::string (*make)(std::uint32_t width, std::uint32_t height);
    bool read = true;  // false: the loader refuses the format whatever its size
};

std::string TiffDeclaring(std::uint32_t width, std::uint32_t height)
{
    auto entry = [](int tag, std::uint32_t value) { return Little(tag, 2) + Little(4, 2) + Little(1, 4) + Little(value, 4); };
    return std::string("II*\0", 4) + Little(8, 4) + Little(2, 2) + entry(256, width) + entry(257, height) +
           Little(0, 4) + std::string(64, '\x40');
}

std::string BigTiffDeclaring(std::uint32_t width, std::uint32_t height)
{
    auto entry = [](int tag, std::uint64_t value) { return Little(tag, 2) + Little(16, 2) + Little(1, 8) + Little(value, 8); };
    return std::string("II+\0", 4) + Little(8, 2) + Little(0, 2) +
           Little(16, 8) + Little(2, 8) + entry(256, width) + entry(257, height) + Little(0, 8) + std::string(64, '\x40');
}

std::string WebPDeclaring(std::uint32_t width, std::uint32_t height)
{
    return "RIFF" + Little(30, 4) + "WEBPVP8X" + Little(10, 4) + Little(0, 4) + Little(width - 1, 3) +
           Little(height - 1, 3) + std::string(16, '\0');
}

std::string SunRasterDeclaring(std::uint32_t width, std::uint32_t height)
{
    return "\x59\xA6\x6A\x95" + Big(width, 4) + Big(height, 4) + Big(24, 4) + Big(0, 4) + Big(1, 4) + Big(0, 4) +
           Big(0, 4) + std::string(64, '\x40');
}

std::string PpmDeclaring(std::uint32_t width, std::uint32_t height)
{
    return "P6\n# made by a test\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
           std::string(64, '\x40');
}

std::string PamDeclaring(std::uint32_t width, std::uint32_t height)
{
    return "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
           "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n" + std::string(64, '\x40');
}

std::string PfmDeclaring(std::uint32_t width, std::uint32_t height)
{
    return "PF\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n" + std::string(64, '\0');
}

std::string RadianceDeclaring(std::uint32_t width, std::uint32_t height)
{
    return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " + std::to_string(width) +
           "\n" + std::string(64, '\x40');
}

std::string OpenExrDeclaring(std::uint32_t width, std::uint32_t height)
{
    return std::string("\x76\x2F\x31\x01\x02\0\0\0", 8) + std::string("compression\0compression\0", 24) +
           Little(1, 4) + '\0' + std::string("dataWindow\0box2i\0", 17) + Little(16, 4) + Little(0, 8) +
           Little(width - 1, 4) + Little(height - 1, 4) + '\0' + std::string(64, '\0');
}

std::string J2kDeclaring(std::uint32_t width, std::uint32_t height)
{
    return std::string("\xFF\x4F\xFF\x51", 4) + Big(47, 2) + Big(0, 2) + Big(width + 8, 4) + Big(height + 4, 4) +
           Big(8, 4) + Big(4, 4) + Big(width, 4) + Big(height, 4) + Big(0, 8) + Big(3, 2) +
           std::string("\x07\x01\x01\x07\x01\x01\x07\x01\x01", 9) + std::string(64, '\0');
}

std::string Jp2Declaring(std::uint32_t width, std::uint32_t height)
{
    auto box = [](const std::string& type, const std::string& contents) {
        return Big(8 + contents.size(), 4) + type + contents;
    };
    // The header box declares a small picture; the codestream, which the decoder goes by, does not.
    const std::string header = box("ihdr", Big(16, 4) + Big(16, 4) + Big(3, 2) + "\x07\x07\x00\x00");
    return std::string("\0\0\0\x0CjP  \r\n\x87\n", 12) + box("ftyp", std::string("jp2 \0\0\0\0jp2 ", 12)) +
           box("jp2h", header) + Big(0, 4) + "jp2c" + J2kDeclaring(width, height);
}

std::string BmpDeclaring(std::uint32_t width, std::uint32_t height)
{
    return BmpHeader(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 48);
}

std::string TopDownBmpDeclaring(std::uint32_t width, std::uint32_t height)
{
    return BmpHeader(static_cast<std::int32_t>(width), -static_cast<std::int32_t>(height), 48);
}

std::string PngDeclaringSize(std::uint32_t width, std::uint32_t height)
{
    return PngDeclaring(width, height);
}

std::string JpegDeclaringSize(std::uint32_t width, std::uint32_t height)
{
    return JpegDeclaring(Encode(PatternImage(16, 16), ".jpg"), static_cast<std::uint16_t>(width),
                         static_cast<std::uint16_t>(height));
}

// A JPEG declaring the size, with `between` put after its first segment, before its frame header.
std::string JpegWithBytesBeforeItsFrame(std::uint32_t width, std::uint32_t height, const std::string& between)
{
    const std::string jpeg = JpegDeclaringSize(width, height);
    const std::size_t afterFirstSegment = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
    return jpeg.substr(0, afterFirstSegment) + between + jpeg.substr(afterFirstSegment);
}

// Stray bytes before the frame header, which libjpeg passes over.
std::string JpegWithStrayBytesDeclaring(std::uint32_t width, std::uint32_t height)
{
    return JpegWithBytesBeforeItsFrame(width, height, std::string(100, '\x11'));
}

// A stuffed zero (FF 00) before the frame header, which libjpeg passes over as stray bytes; the two
// bytes after it would read as a segment's length that jumps past the frame.
std::string JpegWithStuffedZeroDeclaring(std::uint32_t width, std::uint32_t height)
{
    return JpegWithBytesBeforeItsFrame(width, height, std::string("\xFF\x00\x01\x00", 4));
}

const Declaring kDeclaring[] = {
    {"BMP", BmpDeclaring},
    {"BMP stored top-down", TopDownBmpDeclaring},
    {"PNG", PngDeclaringSize},
    {"JPEG", JpegDeclaringSize},
    {"JPEG with stray bytes before its frame", JpegWithStrayBytesDeclaring},
    {"JPEG with a stuffed zero before its frame", JpegWithStuffedZeroDeclaring},
    {"TIFF", TiffDeclaring},
    {"BigTIFF", BigTiffDeclaring},
    {"WebP (extended)", WebPDeclaring},
    {"Sun raster", SunRasterDeclaring},
    {"PPM", PpmDeclaring},
    {"PAM", PamDeclaring},
    {"PFM", PfmDeclaring},
    {"Radiance HDR", RadianceDeclaring, false},
    {"OpenEXR", OpenExrDeclaring},
    {"JPEG 2000 codestream", J2kDeclaring},
    {"JPEG 2000 (JP2)", Jp2Declaring},
};

int g_decodeCalls = 0;

IplImage* RecordingDecoder(const char*, int)
{
    ++g_decodeCalls;
    return nullptr;
}

bool ReachesTheDecoder(const std::string& file, int iscolor = CV_LOAD_IMAGE_COLOR)
{
    const int before = g_decodeCalls;
    EXPECT_EQ(LoadImageFile(file.c_str(), iscolor, RecordingDecoder), nullptr);
    return g_decodeCalls > before;
}

TEST(ImageFormat, ClaimsWhatOpenCvsDecodersClaim)
{
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> cases = EncodedInEveryFormat();
    const std::pair<std::string, std::string> others[] = {
        {"empty", ""},
        {"zeros", std::string(4096, '\0')},
        {"text", "this is not a picture\n"},
        {"MP4 video", Big(32, 4) + "ftypisom" + std::string(200, '\0')},
        {"AVI clip", "RIFF" + Little(1000, 4) + "AVI LIST" + std::string(200, '\0')},
        {"RIFF WAVE", "RIFF" + Little(1000, 4) + "WAVEfmt " + std::string(200, '\0')},
        {"PDF", "%PDF-1.7\n" + std::string(200, ' ')},
        {"ZIP", std::string("PK\x03\x04", 4) + std::string(200, '\0')},
        {"only \"B\"", "B"},
        {"\"BA\" (an OS/2 bitmap array)", "BA" + std::string(64, '\0')},
        {"JPEG's first two bytes", "\xFF\xD8"},
        {"\"P6\" alone", "P6"},
        {"\"P6\" then a letter", "P6x"},
        {"\"P0 \"", "P0 "},
        {"\"P7\" then a tab", "P7\t"},
        {"\"Pf\" then a form feed", "Pf\f"},
        {"\"#?RGBE\"", "#?RGBE"},
        {"\"#?RGB\"", "#?RGB"},
        {"\"#?RADIANC\"", "#?RADIANC"},
        {"BigTIFF, Motorola order", std::string("MM\0+", 4)},
        {"PNG's first seven bytes", "\x89PNG\r\n\x1A"},
        {"Sun raster magic", "\x59\xA6\x6A\x95"},
        {"JPEG 2000 codestream start", "\xFF\x4F\xFF\x51"},
        {"OpenEXR magic", "\x76\x2F\x31\x01"},
        {"DICOM", std::string(128, '\0') + "DICM" + std::string(16, '\0')},
        {"DICOM cut short", std::string(128, '\0') + "DIC"},
        {"NITF", "NITF02.10" + std::string(200, ' ')},
        {"DTED", std::string(140, ' ') + "DTED" + std::string(100, ' ')},
        {"DTED cut at its tag", std::string(140, ' ') + "DTED"},
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));
    // libwebp also reads bare VP8 and VP8L streams (a WebP file without its 20-byte container).
    for (const auto& [size, quality] : {std::pair{16, 50}, std::pair{96, 50}, std::pair{96, 101}}) {
        std::vector<std::uint8_t> webp;
        cv::imencode(".webp", PatternImage(size, size * 2 / 3), webp, {cv::IMWRITE_WEBP_QUALITY, quality});
        cases.emplace_back("bare stream of a WebP " + std::to_string(size) + " wide, quality " + std::to_string(quality),
                           std::string(webp.begin() + 20, webp.end()));
    }
    for (const auto& [what, bytes] : cases) {
        const std::string file = dir.Write("probe", bytes);
        EXPECT_EQ(Recognise(bytes) != ImageFormat::None, cv::haveImageReader(file)) << what;
    }
}

// Bytes of real files changed at random near the start: the answer must still be OpenCV's. For
// WebP, libwebp checks more than its signature, and what it refuses is refused by imread later.
TEST(ImageFormat, AgreesWithOpenCvOnDamagedSignatures)
{
    TempDir dir;
    std::mt19937 random(7);
    int webpRefusedByOpenCv = 0;
    for (const auto& [what, original] : EncodedInEveryFormat()) {
        for (int round = 0; round < 40; ++round) {
            std::string bytes = original.substr(0, 300);
            const int changes = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < changes; ++i) bytes[random() % 16] = static_cast<char>(random());
            const bool ours = Recognise(bytes) != ImageFormat::None;
            const std::string file = dir.Write("probe", bytes);
            const bool opencv = cv::haveImageReader(file);
            if (Recognise(bytes) == ImageFormat::WebP) {
                // Passed on by its signature: where libwebp's closer look refuses it, so does the load.
                if (!opencv) {
                    ++webpRefusedByOpenCv;
                    IplImage* image = cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR);
                    EXPECT_EQ(image, nullptr) << what << " changed to " << Hex(bytes.substr(0, 16));
                    cvReleaseImage(&image);
                }
            } else {
                EXPECT_EQ(ours, opencv) << what << " changed to " << Hex(bytes.substr(0, 16));
            }
        }
    }
    EXPECT_GT(webpRefusedByOpenCv, 0);  // the WebP case was met, not only promised
}

TEST(DeclaredSize, ReadsTheSizeOfFilesThatOpenCvWrote)
{
    for (const auto& [what, bytes] : EncodedInEveryFormat()) {
        const DeclaredSize size = SizeOf(bytes);
        ASSERT_EQ(size.kind, DeclaredSize::Kind::Known) << what;
        EXPECT_EQ(size.width, 96u) << what;
        EXPECT_EQ(size.height, 64u) << what;
    }
}

// Every header that declares more than an IplImage can hold is refused before any decoder sees
// it, and the same header declaring a small picture is passed on.
TEST(DeclaredSize, TooLargeDeclarationsNeverReachTheDecoder)
{
    TempDir dir;
    for (const Declaring& c : kDeclaring) {
        const DeclaredSize small = SizeOf(c.make(40, 30));
        EXPECT_EQ(small.kind, DeclaredSize::Kind::Known) << c.format;
        EXPECT_EQ(small.width, 40u) << c.format;
        EXPECT_EQ(small.height, 30u) << c.format;
        EXPECT_EQ(ReachesTheDecoder(dir.Write("small", c.make(40, 30))), c.read) << c.format;
        EXPECT_FALSE(ReachesTheDecoder(dir.Write("large", c.make(30000, 30000)))) << c.format;
    }
}

TEST(DeclaredSize, SizesAtTheEdgeOfAnIplImage)
{
    auto known = [](std::uint64_t width, std::uint64_t height) {
        return DeclaredSize{DeclaredSize::Kind::Known, width, height};
    };
    // Rows are padded to 4 bytes: 3 x 5 bytes take 16.
    EXPECT_TRUE(FitsAnIplImage(known(5, 0x7FFFFFFF / 16), 3));
    EXPECT_FALSE(FitsAnIplImage(known(5, 0x7FFFFFFF / 16 + 1), 3));
    EXPECT_TRUE(FitsAnIplImage(known(0x7FFFFFFC, 1), 1));
    EXPECT_FALSE(FitsAnIplImage(known(0x7FFFFFFD, 1), 1));
    EXPECT_FALSE(FitsAnIplImage(known(0xFFFFFFFF, 0xFFFFFFFF), 3));
    EXPECT_FALSE(FitsAnIplImage(known(UINT64_MAX, 1), 3));
    EXPECT_TRUE(FitsAnIplImage(DeclaredSize{}, 3));
    EXPECT_FALSE(FitsAnIplImage(DeclaredSize{DeclaredSize::Kind::Buried}, 3));
}

// The colour flag sizes the check: a picture that fits an IplImage with three channels but not
// with four reaches the decoder in colour and in grey, not with the file's own channels (a PNG's
// may be four).
TEST(DeclaredSize, TheColourFlagSizesTheCheck)
{
    TempDir dir;
    // 20000 x 30000 pixels: 1.8e9 bytes in colour, 2.4e9 with four channels, past an int.
    const std::string file = dir.Write("wide.png", PngDeclaring(20000, 30000));
    const struct {
        const char* mode;
        int iscolor;
        bool reaches;
    } cases[] = {{"colour", CV_LOAD_IMAGE_COLOR, true}, {"grey", 0, true}, {"the file's own", -1, false}};
    for (const auto& c : cases) EXPECT_EQ(ReachesTheDecoder(file, c.iscolor), c.reaches) << c.mode;
}

TEST(DeclaredSize, JpegFrameBehindTooManyStrayBytesIsRefused)
{
    TempDir dir;
    const std::string jpeg = Encode(PatternImage(16, 16), ".jpg");
    const std::string buried = jpeg.substr(0, 20) + std::string(2 << 20, '\x11') + jpeg.substr(20);
    EXPECT_EQ(SizeOf(buried).kind, DeclaredSize::Kind::Buried);
    EXPECT_FALSE(ReachesTheDecoder(dir.Write("buried.jpg", buried)));
}

// The decoder that OpenCV has for DICOM stops the whole process on a file that ends early.
TEST(ImageFileLoader, DicomFilesAreNotRead)
{
    TempDir dir;
    const std::string preamble(128, '\0');
    const std::string cases[] = {
        preamble + "DICM",                                           // nothing after the tag
        preamble + "DICM" + std::string("\x02\x00\x10\x00UI", 6),  // an element cut short
        "PM" + std::string(126, '\0') + "DICM",                       // as the fuzzer found it
    };
    for (const std::string& bytes : cases) {
        const std::string file = dir.Write("scan.dcm", bytes);
        EXPECT_FALSE(ReachesTheDecoder(file));
        IplImage* image = cvLoadImage(file.c_str(), CV_LOAD_IMAGE_COLOR);  // the program's own decoders
        EXPECT_EQ(image, nullptr);
        cvReleaseImage(&image);
    }
}

}  // namespace
