#pragma once
// The size that an image file's header declares, read before any decoder sees the file. A file
// can declare gigapixels in a few bytes: some decoders then make up whatever data the file lacks
// (a 1 KB JPEG declaring 30000 x 30000 pixels took 13 s and 2.7 GB), and an image too large for an
// IplImage, whose byte count is an int, could never be loaded anyway.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/cv/files/ImageFormat.h"

// Reads up to `size` bytes of the file at `offset` into `into`; returns how many it read.
using ReadFileAt = std::function<std::size_t(std::uint64_t offset, unsigned char* into, std::size_t size)>;

struct DeclaredSize {
    enum class Kind {
        Unknown,  // not where a few small reads find it (DICOM, GDAL's formats, damaged headers)
        Known,
        Buried,  // a JPEG whose frame header lies behind more stray bytes than a header read allows
    };
    Kind kind = Kind::Unknown;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// Reads the size from the header of a file that RecogniseImageFormat found to be in `format`.
DeclaredSize ReadDeclaredSize(ImageFormat format, const ReadFileAt& read);

// Whether an image of `size` with `channels` 8-bit samples per pixel (LoadedPicture.h), rows
// padded as an IplImage's are, fits an IplImage. An unknown size fits (the decoder judges the
// file); a buried one does not.
bool FitsAnIplImage(const DeclaredSize& size, int channels);

// The bytes of the pixels of such an image: 0 unless the size is known and fits an IplImage.
std::uint64_t DeclaredPictureBytes(const DeclaredSize& size, int channels);

// What the header of the open image file `fd` says: its format by its signature (None when it has
// no signature known here) and, for a known format, its declared size. Throws std::bad_alloc when
// there is no memory for the reads.
struct ImageFileHeader {
    ImageFormat format = ImageFormat::None;
    DeclaredSize size;
};
ImageFileHeader ReadImageFileHeader(int fd);
