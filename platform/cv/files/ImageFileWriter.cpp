#include "platform/cv/files/ImageFileWriter.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "platform/cv/files/FileDescriptor.h"
#include "platform/cv/files/ImageCodecs.h"
#include "platform/cv/files/ImageCodecsClass.h"

namespace {

struct SaveFormat {
    const char* extension;  // as the user writes it, lower case
    const char* codec;      // the one the codec module takes for it
    const char* name;       // for the messages
};

constexpr SaveFormat kSaveFormats[] = {
    {".png", ".png", "PNG"},  {".jpg", ".jpg", "JPEG"},   {".jpeg", ".jpg", "JPEG"}, {".jpe", ".jpg", "JPEG"},
    {".bmp", ".bmp", "BMP"},  {".tif", ".tif", "TIFF"},   {".tiff", ".tif", "TIFF"}, {".webp", ".webp", "WebP"},
};

const SaveFormat* FormatOf(const std::string& extension)
{
    std::string lower = extension;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const SaveFormat& format : kSaveFormats) {
        if (lower == format.extension) return &format;
    }
    return nullptr;
}

// The reasons a user can act on; the rest keep the system's own words.
std::string WhyWritingFailed(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "La cartella in cui salvare non esiste.";
    case EACCES:
    case EPERM:
        return "Non si hanno i permessi per scrivere in quella cartella.";
    case EROFS:
        return "La cartella è su un disco di sola lettura.";
    case ENOSPC:
    case EDQUOT:
        return "Non c'è abbastanza spazio sul disco.";
    case EFBIG:
        return "Il file supera la dimensione massima consentita.";
    case ENAMETOOLONG:
        return "Il nome del file è troppo lungo.";
    case EISDIR:
        return "Esiste già una cartella con quel nome.";
    default:
        return std::string("Impossibile scrivere il file: ") + std::strerror(error) + ".";
    }
}

// A folder that exists may still refuse new files with ENOENT: the kernel's own folders (/proc,
// /sys) do, and saying that the folder is missing would send the user looking for it.
std::string WhyCreatingFailed(int error, const std::string& folder)
{
    struct stat there {};
    if (error == ENOENT && ::stat(folder.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
        return "In quella cartella non si possono creare file.";
    }
    return WhyWritingFailed(error);
}

// The temporary file beside the target, removed unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile()
    {
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates a new hidden file in `folder` with the permissions the umask gives a new file.
    // Returns the descriptor, or -1 with errno set.
    int Create(const std::string& folder)
    {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 64; ++attempt) {
            unsigned char random[8] = {};
            if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
                // Without the kernel's random bytes, the clock and the attempt still differ.
                const auto ticks = static_cast<unsigned long long>(::clock()) + attempt * 7919ULL + ::getpid();
                std::memcpy(random, &ticks, sizeof random);
            }
            std::string path = folder + "/.morvane-";
            for (unsigned char byte : random) path += kLetters[byte % (sizeof kLetters - 1)];
            path += ".tmp";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd >= 0) {
                m_path = path;
                return fd;
            }
            if (errno != EEXIST) return -1;
        }
        errno = EEXIST;
        return -1;
    }

    const std::string& path() const { return m_path; }
    void Keep() { m_path.clear(); }

private:
    std::string m_path;
};

int WriteAll(void* context, const unsigned char* bytes, std::size_t size)
{
    const int fd = *static_cast<const int*>(context);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return ENOSPC;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

bool Fail(std::string* whyNot, std::string reason)
{
    if (whyNot) *whyNot = std::move(reason);
    return false;
}

bool Save(const std::string& path, const IplImage* image, std::string* whyNot)
{
    if (!image || image->width <= 0 || image->height <= 0 || !image->imageData) {
        return Fail(whyNot, "Non c'è un'immagine da salvare.");
    }
    std::filesystem::path target(path);
    if (!target.has_filename()) return Fail(whyNot, "Manca il nome del file.");
    if (!target.has_extension()) target += ".png";
    const SaveFormat* format = FormatOf(target.extension().string());
    if (!format) {
        return Fail(whyNot, "Il formato \"" + target.extension().string() +
                                "\" non si può salvare: si può scegliere tra .png, .jpg, .bmp, .tif e .webp.");
    }
    const EncodeImageFn encode = ImageEncoder();
    if (!encode) return Fail(whyNot, "I codec delle immagini non sono disponibili.");

    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0;
    if (replaces && S_ISDIR(existing.st_mode)) return Fail(whyNot, WhyWritingFailed(EISDIR));

    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    TemporaryFile temporary;
    FileDescriptor file(temporary.Create(folder));
    if (file.get() < 0) return Fail(whyNot, WhyCreatingFailed(errno, folder));
    // A file replaced keeps its permissions; a new one has the umask's, as the creation gave it.
    if (replaces && S_ISREG(existing.st_mode)) ::fchmod(file.get(), existing.st_mode & 07777);

    int fd = file.get();
    const int encoded = encode(image, format->codec, WriteAll, &fd);
    if (encoded == kEncodeFailed) {
        return Fail(whyNot, std::string("Non è stato possibile scrivere l'immagine in formato ") + format->name + ".");
    }
    if (encoded != kEncodeDone) return Fail(whyNot, WhyWritingFailed(encoded));
    // On the disk before the name points at it, so that a crash leaves the old file or the new.
    if (::fsync(fd) != 0) return Fail(whyNot, WhyWritingFailed(errno));
    if (const int error = file.Close()) return Fail(whyNot, WhyWritingFailed(error));
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) return Fail(whyNot, WhyWritingFailed(errno));
    temporary.Keep();
    return true;
}

}  // namespace

bool SaveImageFile(const std::string& path, const IplImage* image, std::string* whyNot)
{
    try {
        return Save(path, image, whyNot);
    } catch (const std::exception&) {
        // No memory for a name or a message; the temporary file has gone with its owner.
        try {
            Fail(whyNot, "Memoria insufficiente per salvare l'immagine.");
        } catch (const std::exception&) {
        }
        return false;
    }
}
