#pragma once
// cvLoadImage's steps, with the decoder given: the program's passes the codec module's, tests pass
// one that records whether a file got that far.

#include <opencv2/core/core_c.h>

#include "platform/cv/files/ImageCodecs.h"

// Opens `filename` (bytes in the locale's character set), refuses what is not a regular file, what
// no image decoder claims by its first bytes, and what declares a size that no IplImage can hold,
// all without reading more than the file's headers; the rest goes to `decode`, which reads the
// opened file itself. A null `decode` loads nothing.
IplImage* LoadImageFile(const char* filename, int iscolor, DecodeImageFn decode);

// cvLoadImage's steps with the program's decoders (JPEG photos straight into the image, the rest
// through the codec module), without looking for a picture made ahead.
IplImage* LoadImageFileWithProgramDecoders(const char* filename, int iscolor);
