#pragma once
// Image files made by the tests themselves: valid ones written by OpenCV, and the unreadable kinds a
// user may hand the program.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

// A colour image whose every sample depends on its place, so that operations change it visibly.
inline cv::Mat PatternImage(int width, int height)
{
    cv::Mat image(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<std::uint8_t>(x * 37 + y * 11),
                                                  static_cast<std::uint8_t>(x * 5 + y * 53 + 90),
                                                  static_cast<std::uint8_t>(x * y * 3));
    return image;
}

inline std::string Encode(const cv::Mat& image, const std::string& extension)
{
    std::vector<std::uint8_t> bytes;
    cv::imencode(extension, image, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// A 96 x 64 picture in every format that OpenCV here writes, named by format.
inline std::vector<std::pair<std::string, std::string>> EncodedInEveryFormat()
{
    const cv::Mat colour = PatternImage(96, 64);
    cv::Mat grey, floating;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    colour.convertTo(floating, CV_32FC3, 1.0 / 255);
    std::vector<std::uint8_t> lossless;
    cv::imencode(".webp", colour, lossless, {cv::IMWRITE_WEBP_QUALITY, 101});
    return {
        {".bmp", Encode(colour, ".bmp")},   {".jpg", Encode(colour, ".jpg")},
        {".png", Encode(colour, ".png")},   {".tif", Encode(colour, ".tif")},
        {".webp", Encode(colour, ".webp")}, {"lossless .webp", std::string(lossless.begin(), lossless.end())},
        {".ppm", Encode(colour, ".ppm")},   {".pgm", Encode(grey, ".pgm")},
        {".pbm", Encode(grey, ".pbm")},     {".pam", Encode(colour, ".pam")},
        {".pfm", Encode(floating, ".pfm")}, {".sr", Encode(colour, ".sr")},
        {".hdr", Encode(floating, ".hdr")}, {".jp2", Encode(colour, ".jp2")},
    };
}

// A BMP header whose size fields claim `width` x `height` pixels of 24 bits, followed by
// `pixelBytes` bytes of data.
inline std::string BmpHeader(std::int32_t width, std::int32_t height, std::size_t pixelBytes)
{
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "BM";
    put(static_cast<std::uint32_t>(54 + pixelBytes), 4);  // file size
    put(0, 4);                                            // reserved
    put(54, 4);                                           // offset of the pixel data
    put(40, 4);                                           // BITMAPINFOHEADER size
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);                                            // planes
    put(24, 2);                                           // bits per pixel
    put(0, 4);                                            // no compression
    put(0, 4);                                            // image size (may be 0 when uncompressed)
    put(2835, 4);
    put(2835, 4);                                         // 72 dpi
    put(0, 4);
    put(0, 4);                                            // palette
    bytes.append(pixelBytes, '\x40');
    return bytes;
}

inline std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string BigEndian32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A PNG whose header declares `width` x `height` 8-bit RGB pixels, followed by a short, valid
// compressed stream of zeros and no end: the kind of file that makes a decoder reserve the whole
// declared image.
inline std::string PngDeclaring(std::uint32_t width, std::uint32_t height)
{
    auto chunk = [](const std::string& type, const std::string& data) {
        return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian32(Crc32(type + data));
    };
    const std::string header = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    // zlib stream: a stored block of 16 zero bytes, not final.
    const std::string idat = std::string("\x78\x01\x00\x10\x00\xEF\xFF", 7) + std::string(16, '\0');
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", idat);
}

// `jpeg` with the size in its first start-of-frame marker replaced.
inline std::string JpegDeclaring(std::string jpeg, std::uint16_t width, std::uint16_t height)
{
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const unsigned char marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width);
            break;
        }
    }
    return jpeg;
}
