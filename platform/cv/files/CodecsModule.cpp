// The image-codec module: the decoding part of cvLoadImage and the encoding part of saving, kept out
// of the program so that the program starts without OpenCV's image-codec library and everything
// that library pulls in. Loading it registers the codecs' class with the COM runtime.

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/cv/files/ImageCodecsClass.h"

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

IplImage* DecodeImage(const char* path, int iscolor)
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
        // Nothing may cross the module's boundary: cv::Exception for undecodable or oversized
        // files, std::bad_alloc for memory.
        if (image) cvReleaseImage(&image);
        return nullptr;
    }
}

int EncodeImage(const IplImage* image, const char* extension, EncodedBytesSink sink, void* context)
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

class ImageCodecs final : public ComObject<ImageCodecs, IImageCodecs> {
public:
    void* FindInterface(REFIID iid) { return iid == IID_IImageCodecs ? static_cast<IImageCodecs*>(this) : nullptr; }
    IplImage* Decode(const char* path, int iscolor) override { return DecodeImage(path, iscolor); }
    int Encode(const IplImage* image, const char* extension, EncodedBytesSink sink, void* context) override
    {
        return EncodeImage(image, extension, sink, context);
    }
};

HRESULT CreateImageCodecs(REFIID iid, void** object)
{
    return HandOut(new ImageCodecs, iid, object);
}

const ComClassRegistrar kCodecClasses({
    {CLSID_ImageCodecs, u"Image Codecs", GUID_NULL, CLSCTX_INPROC_SERVER, CreateImageCodecs},
});

}  // namespace
