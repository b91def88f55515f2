/*
 * Turns a null image or an OpenCV exception into a null or false result.
 */
#include "platform/cv/ImageCalls.h"

#include <exception>

#include <opencv2/imgproc/imgproc_c.h>

IplImage* CloneImageOrNull(const IplImage* image)
{
    if (!image) return nullptr;
    try {
        return cvCloneImage(image);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool ErodeInPlace(IplImage* image, int iterations)
{
    if (!image) return false;
    try {
        // The null kernel means a 3x3 square, so 2 iterations take each pixel's minimum over 5x5.
        cvErode(image, image, nullptr, iterations);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
