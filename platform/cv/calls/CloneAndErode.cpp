#include "platform/cv/calls/CloneAndErode.h"

#include <cstddef>
#include <cstring>
#include <exception>

#include <opencv2/imgproc/imgproc_c.h>

#include "platform/cv/memory/ImageMemory.h"

IplImage* CloneImageOrNull(const IplImage* image)
{
    if (!image) return nullptr;
    IplImage* clone = nullptr;
    try {
        // The header is cloned without pixels and the pixels copied after, so that the fresh
        // memory of a large picture is set up for huge pages before the copy first touches it.
        IplImage header = *image;
        header.imageData = header.imageDataOrigin = nullptr;
        clone = cvCloneImage(&header);
        if (image->imageData) {
            cvCreateData(clone);
            PreferHugePages(clone->imageData, static_cast<std::size_t>(image->imageSize));
            std::memcpy(clone->imageData, image->imageData, static_cast<std::size_t>(image->imageSize));
        }
        return clone;
    } catch (const std::exception&) {
        if (clone) cvReleaseImage(&clone);
        return nullptr;
    }
}

bool ErodeInPlace(IplImage* image, int iterations)
{
    if (!image) return false;
    try {
        cvErode(image, image, nullptr, iterations);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
