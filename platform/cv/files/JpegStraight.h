#pragma once
// JPEG photos, the files users open most and the largest, decoded by libjpeg-turbo straight into
// the rows of the IplImage that cvLoadImage returns. The codec module's way decodes into a
// cv::Mat and copies it into a new IplImage: for a 24-megapixel photo a transient second copy of
// 72 MB, whose every page is a fault, and before that the wait for the module with its 110
// libraries. The library is loaded the first time it is needed (a few milliseconds: it depends on
// the C library alone), so the program still starts without it.
//
// Only what imread would decode to the same bytes is taken: a baseline or progressive JPEG in
// YCbCr or greyscale, complete, whose EXIF orientation, if any, is upright. Anything else (a
// rotated photo, CMYK, a damaged or cut file, 12-bit samples) is declined and goes to the module.

#include <cstddef>

#include <opencv2/core/core_c.h>

// Decodes the JPEG file at `path` with cvLoadImage's `iscolor` (1: blue, green, red; 0: grey), or
// returns null to decline it. Never throws.
IplImage* DecodeJpegStraight(const char* path, int iscolor);

// Whether the JPEG `bytes` say their picture is to be shown as stored: no EXIF orientation, or
// orientation 1. False for an EXIF block that cannot be read.
bool JpegIsUpright(const unsigned char* bytes, std::size_t size);
