#include "platform/cv/ImageAhead.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/cv/ImageFileLoader.h"
#include "platform/cv/ImageMemory.h"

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
    m_thread.join();
    IplImage* made = m_image;
    m_image = nullptr;
    if (!FileIdentity::Of(m_path).Same(m_identity)) {
        if (made) cvReleaseImage(&made);
        return false;
    }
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
