#pragma once
// Which of OpenCV's image decoders would take a file, told from the file's first bytes the way
// imread's own decoder search tells it, so that a file no decoder claims (a video, a document, a
// sparse file of zeros) is refused after reading a few hundred bytes instead of the whole file.
// The formats are those compiled into Debian's OpenCV 4.6, in the order its search tries them;
// the first one that claims the bytes is the one that decodes them.

#include <cstddef>

enum class ImageFormat {
    None,
    Bmp,
    RadianceHdr,
    Jpeg,
    WebP,
    SunRaster,
    Pxm,  // P1..P6: PBM, PGM, PPM
    Pam,  // P7
    Pfm,  // PF, Pf
    Tiff,
    Png,
    Dicom,
    Jp2,  // JPEG 2000 in its box format
    J2k,  // JPEG 2000 codestream
    OpenExr,
    Gdal,  // the NITF and DTED files that OpenCV hands to GDAL
};

// The decoders look at no more than this many bytes from the start of the file.
constexpr std::size_t kImageSignatureBytes = 256;

// `head` holds the first `size` bytes of the file (all of it when the file is shorter than
// kImageSignatureBytes).
ImageFormat RecogniseImageFormat(const unsigned char* head, std::size_t size);
