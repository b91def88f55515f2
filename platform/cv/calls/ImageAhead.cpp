#include "platform/cv/calls/ImageAhead.h"

#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <system_error>

#include "platform/cv/files/ImageFileHeader.h"
#include "platform/cv/files/ImageFileLoader.h"
#include "platform/cv/files/LoadedPicture.h"
#include "platform/cv/files/RegularFile.h"
#include "platform/cv/memory/ImageMemory.h"

namespace {

constexpr std::size_t kCopiesAfterOpening = 2;
// Memory made ready ahead for pictures smaller than this would save little.
constexpr std::size_t kPreparedFrom = 8 * 1024 * 1024;

// The bytes of the picture the file declares, as cvLoadImage makes it; 0 when the header does not
// say, when the file keeps its own channels (their count is unknown), or for a small picture.
std::size_t DecodedBytes(const std::string& path, int iscolor)
{
    if (KeepsTheFilesChannels(iscolor)) return 0;
    try {
        const FileDescriptor file = OpenRegularFile(path.c_str());
        if (file.get() < 0) return 0;
        const ImageFileHeader header = ReadImageFileHeader(file.get());
        if (header.format == ImageFormat::None) return 0;
        const std::uint64_t bytes = DeclaredPictureBytes(header.size, LoadedChannels(iscolor));
        return bytes >= kPreparedFrom ? static_cast<std::size_t>(bytes) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

FileIdentity FileIdentity::Of(const std::string& path)
{
    FileIdentity identity;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return identity;
    identity = {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return identity;
}

bool FileIdentity::Same(const FileIdentity& other) const
{
    return known && other.known && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

ImageLoadedAhead::~ImageLoadedAhead()
{
    // An image never asked for (the dialog closed first, the file was a clip) goes with its owner.
    if (m_thread.joinable()) m_thread.join();
    if (m_image) cvReleaseImage(&m_image);
}

void ImageLoadedAhead::Start(const std::string& path, int iscolor)
{
    std::call_once(m_started, [&] {
        m_path = path;
        m_iscolor = iscolor;
        try {
            m_thread = std::thread([this] {
                // Taken before reading, so that a change during the decoding is seen too.
                m_identity = FileIdentity::Of(m_path);
                m_image = LoadImageFileWithProgramDecoders(m_path.c_str(), m_iscolor);
                // The file's bytes and the decoder's buffers, freed by now, would otherwise stay
                // in this thread's heap for the life of the process.
                ReturnFreeMemory();
                m_decoded = true;
            });
        } catch (const std::system_error&) {
            // No thread to spare: the file loads when it is opened.
            m_path.clear();
        }
    });
}

bool ImageLoadedAhead::Take(const char* path, int iscolor, IplImage** image)
{
    std::lock_guard<std::mutex> lock(m_taking);
    if (!m_thread.joinable() || !path || m_path != path || m_iscolor != iscolor) return false;
    {
        // A picture opened is copied twice at once (the untouched copy and the window's): their
        // fresh memory, two pictures' worth of page faults, is made ready on this thread while the
        // decoding finishes on the other core. Freed only once the decoding thread has trimmed
        // the heaps, it is there for the copies.
        const PreparedImageMemory copies(kCopiesAfterOpening, m_decoded ? 0 : DecodedBytes(m_path, m_iscolor),
                                         m_decoded);
        m_thread.join();
    }
    IplImage* made = m_image;
    m_image = nullptr;
    if (!FileIdentity::Of(m_path).Same(m_identity)) {
        if (made) cvReleaseImage(&made);
        ReturnFreeMemory();
        return false;
    }
    // Memory made ready for copies of nothing is not to stay.
    if (!made) ReturnFreeMemory();
    *image = made;
    return true;
}

namespace {

ImageLoadedAhead& ProgramImageAhead()
{
    static ImageLoadedAhead ahead;
    return ahead;
}

}  // namespace

void StartLoadingImageAhead(const std::string& path, int iscolor)
{
    ProgramImageAhead().Start(path, iscolor);
}

bool TakeImageLoadedAhead(const char* path, int iscolor, IplImage** image)
{
    return ProgramImageAhead().Take(path, iscolor, image);
}
