#include "platform/cv/files/JpegStraight.h"

#include <dlfcn.h>
#include <turbojpeg.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "platform/cv/files/LoadedPicture.h"
#include "platform/cv/files/RegularFile.h"
#include "platform/cv/memory/ImageMemory.h"

namespace {

// The functions of libturbojpeg that decoding uses, from the library loaded at run time.
struct TurboJpeg {
    decltype(&tjInitDecompress) init = nullptr;
    decltype(&tjDecompressHeader3) header = nullptr;
    decltype(&tjDecompress2) decompress = nullptr;
    decltype(&tjDestroy) destroy = nullptr;

    bool usable() const { return init && header && decompress && destroy; }
};

const TurboJpeg& Library()
{
    static TurboJpeg library;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // Stays loaded for the rest of the process, as any library the program links would.
        void* handle = ::dlopen("libturbojpeg.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        library.init = reinterpret_cast<decltype(&tjInitDecompress)>(::dlsym(handle, "tjInitDecompress"));
        library.header = reinterpret_cast<decltype(&tjDecompressHeader3)>(::dlsym(handle, "tjDecompressHeader3"));
        library.decompress = reinterpret_cast<decltype(&tjDecompress2)>(::dlsym(handle, "tjDecompress2"));
        library.destroy = reinterpret_cast<decltype(&tjDestroy)>(::dlsym(handle, "tjDestroy"));
    });
    return library;
}

// The whole file in memory. Read, not mapped: a mapped file that another program shortens while it
// is decoded raises SIGBUS, where a read only comes back short.
class FileBytes {
public:
    explicit FileBytes(const char* path)
    {
        std::uint64_t fileSize = 0;
        const FileDescriptor file = OpenRegularFile(path, &fileSize);
        if (file.get() < 0 || fileSize == 0 || fileSize > LONG_MAX) return;
        const auto size = static_cast<std::size_t>(fileSize);
        // Not cleared first: the read writes every byte kept. Its pages are made present in one
        // call rather than faulted in one by one by the read (7.7 MB of a photo: 1,900 faults).
        m_bytes.reset(new (std::nothrow) unsigned char[size]);
        if (!m_bytes) return;
        MakePagesPresent(m_bytes.get(), size);
        m_size = ReadAt(file.get(), 0, m_bytes.get(), size);
        if (m_size == 0) m_bytes.reset();
    }

    const unsigned char* bytes() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    std::size_t m_size = 0;
};

class Decompressor {
public:
    explicit Decompressor(const TurboJpeg& library) : m_library(library), m_handle(library.init()) {}
    ~Decompressor()
    {
        if (m_handle) m_library.destroy(m_handle);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    tjhandle get() const { return m_handle; }

private:
    const TurboJpeg& m_library;
    tjhandle m_handle;
};

unsigned Read16(const unsigned char* at, bool little)
{
    return little ? at[0] | at[1] << 8 : at[0] << 8 | at[1];
}

std::uint32_t Read32(const unsigned char* at, bool little)
{
    return little ? at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24
                  : static_cast<std::uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
}

// The orientation in an EXIF block (the TIFF structure after "Exif\0\0"): 1 when it has none, 0
// when the block cannot be read.
unsigned ExifOrientation(const unsigned char* tiff, std::size_t size)
{
    if (size < 8) return 0;
    bool little;
    if (std::memcmp(tiff, "II*\0", 4) == 0) {
        little = true;
    } else if (std::memcmp(tiff, "MM\0*", 4) == 0) {
        little = false;
    } else {
        return 0;
    }
    const std::uint32_t ifd = Read32(tiff + 4, little);
    if (ifd > size - 2) return 0;
    const unsigned entries = Read16(tiff + ifd, little);
    if (entries > (size - ifd - 2) / 12) return 0;
    for (unsigned i = 0; i < entries; ++i) {
        const unsigned char* entry = tiff + ifd + 2 + 12 * i;
        if (Read16(entry, little) != 0x0112) continue;
        // SHORT, one value, kept in the first two bytes of the value field.
        if (Read16(entry + 2, little) != 3 || Read32(entry + 4, little) != 1) return 0;
        return Read16(entry + 8, little);
    }
    return 1;
}

}  // namespace

bool JpegIsUpright(const unsigned char* bytes, std::size_t size)
{
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    std::size_t at = 2;
    // The EXIF block comes among the segments before the first scan.
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return false;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return true;  // start of scan, end of image
        const std::size_t length = bytes[at + 2] << 8 | bytes[at + 3];
        if (length < 2 || at + 2 + length > size) return false;
        const unsigned char* body = bytes + at + 4;
        const std::size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
            return ExifOrientation(body + 6, bodySize - 6) == 1;
        }
        at += 2 + length;
    }
    return false;
}

IplImage* DecodeJpegStraight(const char* path, int iscolor)
{
    if (KeepsTheFilesChannels(iscolor)) return nullptr;
    const TurboJpeg& library = Library();
    if (!library.usable()) return nullptr;
    const FileBytes file(path);
    if (!file.bytes() || file.size() > ULONG_MAX || !JpegIsUpright(file.bytes(), file.size())) return nullptr;
    const Decompressor decompressor(library);
    if (!decompressor.get()) return nullptr;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (library.header(decompressor.get(), file.bytes(), file.size(), &width, &height, &subsampling, &colourspace) != 0 ||
        width <= 0 || height <= 0) {
        return nullptr;
    }
    if (colourspace != TJCS_YCbCr && colourspace != TJCS_GRAY && colourspace != TJCS_RGB) return nullptr;
    const int channels = LoadedChannels(iscolor);
    // The caller has checked that the declared size fits an IplImage.
    IplImage* image = nullptr;
    try {
        image = cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, channels);
    } catch (...) {
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(image->imageSize);
    bool decoded = false;
    {
        // Written while the program starts, when Qt may fork (OutOfChildProcesses).
        const OutOfChildProcesses written(image->imageData, size);
        // The image is about to be written whole, most often into fresh memory (the first photo, or
        // one larger than any before it); memory kept from an earlier image costs a few milliseconds
        // more to go over.
        PreferHugePages(image->imageData, size);
        MakePagesPresent(image->imageData, size);
        // Warnings count as failures: imread's way fills a damaged file's missing part in its own
        // manner, which the module reproduces exactly.
        decoded = library.decompress(decompressor.get(), file.bytes(), file.size(),
                                     reinterpret_cast<unsigned char*>(image->imageData), width, image->widthStep, height,
                                     channels == 3 ? TJPF_BGR : TJPF_GRAY, TJFLAG_STOPONWARNING) == 0;
    }
    if (!decoded) cvReleaseImage(&image);
    return image;
}
