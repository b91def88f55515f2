#pragma once
// OpenCV's C image loading as the system uses it. OpenCV 4 still has the IplImage functions of core
// and imgproc, but dropped cvLoadImage; it is provided here on top of cv::imread, which runs in the
// image-codec module (ImageCodecs.h) on the file that cvLoadImage opened and checked.

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc/imgproc_c.h>

#ifndef CV_LOAD_IMAGE_COLOR
#define CV_LOAD_IMAGE_COLOR 1
#endif

// Reads the file at `filename` (bytes in the locale's character set). With CV_LOAD_IMAGE_COLOR the
// result always has 3 channels of 8 bits in blue, green, red order. Returns a new image made by
// cvCreateImage (rows padded to 4 bytes), owned by the caller and released with cvReleaseImage, or
// null when the file cannot be read as an image. A file that no decoder claims by its first bytes is
// refused without being read further. Never throws.
IplImage* cvLoadImage(const char* filename, int iscolor = CV_LOAD_IMAGE_COLOR);
