#include "platform/cv/LegacyImageIO.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

int ImreadFlags(int iscolor)
{
    if (iscolor > 0) return cv::IMREAD_COLOR;
    if (iscolor == 0) return cv::IMREAD_GRAYSCALE;
    return cv::IMREAD_UNCHANGED;
}

// Only regular files are read: a FIFO or a device would block or never end.
bool IsRegularFile(const char* filename)
{
    struct stat info {};
    return ::stat(filename, &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<unsigned char> ReadWholeFile(const char* filename)
{
    std::ifstream in(filename, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The JPEG decoder fills in whatever a cut-off file lacks with grey and reports success; a user
// would take that for the picture. A complete JPEG ends its last scan with an end-of-image marker.
// Inside scan data a 0xFF byte is always followed by 0x00 or a restart marker, so the last
// start-of-scan and end-of-image markers found by a byte search are real ones.
bool IsTruncatedJpeg(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    auto lastMarker = [&bytes](unsigned char code) {
        for (size_t i = bytes.size() - 1; i > 0; --i)
            if (bytes[i] == code && bytes[i - 1] == 0xFF) return static_cast<long>(i);
        return -1L;
    };
    return lastMarker(0xD9) < lastMarker(0xDA);
}

// The size that a JPEG (first start-of-frame marker) or PNG (header chunk) declares, or 0 x 0 for
// other files and for headers that cannot be read.
cv::Size DeclaredSize(const std::vector<unsigned char>& bytes)
{
    auto be16 = [&bytes](size_t at) { return (bytes[at] << 8) | bytes[at + 1]; };
    auto be32 = [&](size_t at) { return (static_cast<unsigned>(be16(at)) << 16) | be16(at + 2); };
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) {
        const unsigned width = be32(16), height = be32(20);
        if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return {0x7FFFFFFF, 0x7FFFFFFF};
        return {static_cast<int>(width), static_cast<int>(height)};
    }
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return {};
    // Segments follow one another, each a marker and a 16-bit length, up to the first frame header.
    for (size_t at = 2; at + 9 < bytes.size();) {
        if (bytes[at] != 0xFF) return {};
        const unsigned char marker = bytes[at + 1];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return {be16(at + 7), be16(at + 5)};
        at += 2 + be16(at + 2);
    }
    return {};
}

// An IplImage keeps its size in bytes in an int; a larger image cannot be loaded whatever the
// memory. Refusing it by its header spares decoding it first: a JPEG decoder fills in whatever data
// a file lacks, which for a few bytes that declare gigapixels takes many seconds.
bool FitsAnImage(cv::Size size, int channels)
{
    if (size.width <= 0 || size.height <= 0) return true;  // unknown here; the decoder decides
    const long long rowBytes = (static_cast<long long>(size.width) * channels + 3) / 4 * 4;
    return rowBytes <= 0x7FFFFFFF / size.height;
}

}  // namespace

IplImage* cvLoadImage(const char* filename, int iscolor)
{
    if (!filename || !IsRegularFile(filename)) return nullptr;
    IplImage* image = nullptr;
    try {
        const std::vector<unsigned char> bytes = ReadWholeFile(filename);
        if (bytes.empty() || IsTruncatedJpeg(bytes)) return nullptr;
        if (!FitsAnImage(DeclaredSize(bytes), iscolor > 0 ? 3 : iscolor == 0 ? 1 : 4)) return nullptr;
        const cv::Mat decoded = cv::imdecode(bytes, ImreadFlags(iscolor));
        if (decoded.empty() || decoded.depth() != CV_8U) return nullptr;
        image = cvCreateImage(cvSize(decoded.cols, decoded.rows), IPL_DEPTH_8U, decoded.channels());
        const size_t rowBytes = decoded.cols * decoded.elemSize();
        for (int row = 0; row < decoded.rows; ++row) {
            std::memcpy(image->imageData + static_cast<size_t>(row) * image->widthStep,
                        decoded.ptr(row), rowBytes);
        }
        return image;
    } catch (const std::exception&) {
        // cv::Exception for undecodable or oversized files, std::bad_alloc for memory.
        if (image) cvReleaseImage(&image);
        return nullptr;
    }
}
