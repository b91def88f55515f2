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

}  // namespace

IplImage* cvLoadImage(const char* filename, int iscolor)
{
    if (!filename || !IsRegularFile(filename)) return nullptr;
    IplImage* image = nullptr;
    try {
        const std::vector<unsigned char> bytes = ReadWholeFile(filename);
        if (bytes.empty() || IsTruncatedJpeg(bytes)) return nullptr;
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
