#pragma once
// OpenCV's image calls that the system makes beyond loading, in forms that never throw. OpenCV
// reports failures, a lack of memory included, by throwing even through its C functions; these
// turn that into a null image or a false result here, once, so that their callers need no guard.

#include <opencv2/core/core_c.h>

// cvCloneImage: a new image with the same header values and its own copy of the pixels, owned by
// the caller and released with cvReleaseImage; null when `image` is null or there is no memory.
IplImage* CloneImageOrNull(const IplImage* image);

// cvErode with `image` as source and destination and the default 3x3 rectangle, `iterations`
// times. False when the erosion could not run to its end: the image may then be half eroded, and
// the caller should not show it as a result.
bool ErodeInPlace(IplImage* image, int iterations);
