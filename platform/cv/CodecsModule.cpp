// The image-codec module: the decoding part of cvLoadImage, kept out of the program so that the
// program starts without OpenCV's image-codec library and everything that library pulls in.

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cv/CodecsModuleEntry.h"

namespace {

int ImreadFlags(int iscolor)
{
    if (iscolor > 0) return cv::IMREAD_COLOR;
    if (iscolor == 0) return cv::IMREAD_GRAYSCALE;
    return cv::IMREAD_UNCHANGED;
}

// Quality 95 for the lossy formats: no artefact visible at 1:1 on a photo, about a third of the
// size of quality 100.
std::vector<int> EncodeParameters(const std::string& extension)
{
    if (extension == ".jpg") return {cv::IMWRITE_JPEG_QUALITY, 95};
    if (extension == ".webp") return {cv::IMWRITE_WEBP_QUALITY, 95};
    return {};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) IplImage* morvane_decode_image_v1(const char* path, int iscolor)
{
    IplImage* image = nullptr;
    try {
        const cv::Mat decoded = cv::imread(path, ImreadFlags(iscolor));
        if (decoded.empty() || decoded.depth() != CV_8U) return nullptr;
        image = cvCreateImage(cvSize(decoded.cols, decoded.rows), IPL_DEPTH_8U, decoded.channels());
        const size_t rowBytes = decoded.cols * decoded.elemSize();
        for (int row = 0; row < decoded.rows; ++row) {
            std::memcpy(image->imageData + static_cast<size_t>(row) * image->widthStep, decoded.ptr(row), rowBytes);
        }
        return image;
    } catch (...) {
        // Nothing may cross the module's C boundary: cv::Exception for undecodable or oversized
        // files, std::bad_alloc for memory.
        if (image) cvReleaseImage(&image);
        return nullptr;
    }
}

extern "C" __attribute__((visibility("default"))) int morvane_encode_image_v1(const IplImage* image,
                                                                             const char* extension,
                                                                             EncodedBytesSink sink, void* context)
{
    try {
        if (!image || !extension || !sink || image->depth != IPL_DEPTH_8U) return kEncodeFailed;
        // A header over the picture's own rows: nothing is copied before the codec reads them.
        const cv::Mat picture = cv::cvarrToMat(image);
        std::vector<uchar> bytes;
        if (!cv::imencode(extension, picture, bytes, EncodeParameters(extension)) || bytes.empty()) {
            return kEncodeFailed;
        }
        return sink(context, bytes.data(), bytes.size());
    } catch (...) {
        // cv::Exception for a picture the codec refuses, std::bad_alloc for memory.
        return kEncodeFailed;
    }
}
