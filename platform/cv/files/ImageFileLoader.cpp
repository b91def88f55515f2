#include "platform/cv/files/ImageFileLoader.h"

#include <exception>
#include <string>

#include "platform/cv/files/ImageFileHeader.h"
#include "platform/cv/files/ImageFormat.h"
#include "platform/cv/files/JpegStraight.h"
#include "platform/cv/files/LoadedPicture.h"
#include "platform/cv/files/RegularFile.h"

namespace {

// Formats whose decoders misbehave on a damaged file are not read at all; neither is one for the
// 8-bit pictures this program works on:
//   - DICOM goes to GDCM, which Debian builds with its assertions on: a file that ends early stops
//     the whole process on one (seen with 128 bytes of preamble and "DICM", nothing after);
//   - OpenCV's Radiance HDR decoder leaves the file open when it finds the file damaged: a
//     descriptor and a stream lost on every such load.
bool IsRead(ImageFormat format)
{
    return format != ImageFormat::None && format != ImageFormat::Dicom && format != ImageFormat::RadianceHdr;
}

// Throws std::bad_alloc when there is no memory for the header reads.
IplImage* CheckAndDecode(const char* filename, int iscolor, DecodeImageFn decode)
{
    const FileDescriptor file = OpenRegularFile(filename);
    if (file.get() < 0) return nullptr;

    const ImageFileHeader header = ReadImageFileHeader(file.get());
    if (!IsRead(header.format)) return nullptr;
    if (!FitsAnIplImage(header.size, LoadedChannels(iscolor))) return nullptr;
    if (!decode) return nullptr;
    // The decoder opens the file through this process's descriptor, so it reads the very file
    // checked here even if the name has meanwhile come to stand for another one.
    const std::string opened = "/proc/self/fd/" + std::to_string(file.get());
    return decode(opened.c_str(), iscolor);
}

// JPEG photos straight into their image; the rest, and what that way declines, through the module.
IplImage* DecodeJpegFirst(const char* path, int iscolor)
{
    if (IplImage* image = DecodeJpegStraight(path, iscolor)) return image;
    const DecodeImageFn module = ImageDecoder();
    return module ? module(path, iscolor) : nullptr;
}

}  // namespace

IplImage* LoadImageFile(const char* filename, int iscolor, DecodeImageFn decode)
{
    if (!filename) return nullptr;
    try {
        return CheckAndDecode(filename, iscolor, decode);
    } catch (const std::exception&) {
        return nullptr;
    }
}

IplImage* LoadImageFileWithProgramDecoders(const char* filename, int iscolor)
{
    return LoadImageFile(filename, iscolor, DecodeJpegFirst);
}
