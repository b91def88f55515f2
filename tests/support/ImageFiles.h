#pragma once
// Image files made by the tests themselves: valid ones written by OpenCV, and the unreadable kinds a
// user may hand the program.

#include <cstdint>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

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
