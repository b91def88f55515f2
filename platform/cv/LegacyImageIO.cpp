#include "platform/cv/LegacyImageIO.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

#include <cstring>
#include <exception>

namespace {

int ImreadFlags(int iscolor)
{
    if (iscolor > 0) return cv::IMREAD_COLOR;
    if (iscolor == 0) return cv::IMREAD_GRAYSCALE;
    return cv::IMREAD_UNCHANGED;
}

// cv::imread opens whatever the path names; a FIFO or a device would block or never end.
bool IsRegularFile(const char* filename)
{
    struct stat info {};
    return ::stat(filename, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

IplImage* cvLoadImage(const char* filename, int iscolor)
{
    if (!filename || !IsRegularFile(filename)) return nullptr;
    IplImage* image = nullptr;
    try {
        const cv::Mat decoded = cv::imread(filename, ImreadFlags(iscolor));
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
