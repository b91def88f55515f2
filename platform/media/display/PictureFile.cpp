/*
 * Turns one decoded frame into PNG bytes and puts them on disk under a name not yet taken.
 * SavePicture drives it: encoding comes first, so a failure there touches no folder, then the
 * clip's folder is tried, then the pictures folder. The writing steps hand errno values upward, 0
 * meaning success, and the last one is turned into an Italian reason at the end. FFmpeg objects
 * are held by unique_ptrs, so an early return frees them.
 */
#include "platform/media/display/PictureFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace {

// FFmpeg's free functions take the address of the pointer and null it; here that is the parameter,
// a local copy.
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerDeleter {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

// Names one link at most this long: file systems take 255 bytes, and the number and extension
// need room.
constexpr size_t kLongestStem = 200;
// Taken names tried before giving up.
constexpr int kMostNumbers = 1000;

std::string HomeFolder()
{
    // An empty HOME counts as unset, and the password database answers instead.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return "/";
}

std::string Italian(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "permesso negato";
    case EROFS: return "file system di sola lettura";
    case ENOSPC:
    case EDQUOT: return "spazio esaurito";
    case ENOENT: return "cartella inesistente";
    case EEXIST: return "troppi file con lo stesso nome";
    case ENOMEM: return "memoria esaurita";
    default: return std::strerror(error);
    }
}

int WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // A signal before any byte was written is no failure: the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is reported as EIO instead of looping for ever.
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    // The data is flushed to disk before the caller gives the file its final name.
    return fsync(fd) == 0 ? 0 : errno;
}

// The name with its number before the extension: "a.png", 2 -> "a-2.png".
std::string Numbered(const std::string& name, int number)
{
    if (number <= 1) return name;
    const size_t dot = name.rfind('.');
    return name.substr(0, dot) + "-" + std::to_string(number) + (dot == std::string::npos ? "" : name.substr(dot));
}

}  // namespace

std::string SavedPicture::Message() const
{
    return saved ? "Immagine salvata: " + path : "Impossibile salvare l'immagine: " + reason;
}

std::string PictureFileName(const std::string& clipPath, REFERENCE_TIME position)
{
    // The clip's name is the user's, any bytes but '/': it names a file, never a folder.
    const size_t slash = clipPath.rfind('/');
    std::string stem = clipPath.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = stem.rfind('.');
    // A leading dot is part of the name, not an extension: ".clip" stays whole, while "a.b.mp4"
    // becomes "a.b".
    if (dot != std::string::npos && dot > 0) stem.erase(dot);
    // If byte 200 is inside a three-byte character that began at 199, the cut moves back to 199
    // and the whole character goes.
    if (stem.size() > kLongestStem) {
        // Cut at a UTF-8 character's start.
        size_t cut = kLongestStem;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem.erase(cut);
    }
    // A path ending in '/' leaves the stem empty, and ".." has become "." by now; both get the
    // stock name.
    if (stem.empty() || stem == "." || stem == "..") stem = "fotogramma";
    const long long ms = MillisecondsOf(std::max<REFERENCE_TIME>(position, 0));
    const long long seconds = ms / 1000;
    char at[48];
    // From an hour on the hours are written too: 3725.5 s gives "1h02m05.500s", 65.5 s gives
    // "1m05.500s".
    if (seconds >= 3600) {
        std::snprintf(at, sizeof at, "%lldh%02lldm%02lld.%03llds", seconds / 3600, seconds / 60 % 60, seconds % 60, ms % 1000);
    } else {
        std::snprintf(at, sizeof at, "%lldm%02lld.%03llds", seconds / 60, seconds % 60, ms % 1000);
    }
    return stem + "-" + at + ".png";
}

std::string UserPicturesFolder()
{
    const std::string home = HomeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as if it were unset.
    const std::string dirs = (config && *config == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    // A missing file ends the loop at once. A value that is not absolute after "$HOME" is replaced
    // is passed over, and the search goes on.
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The file's own form: "$HOME/..." or an absolute path.
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return home + "/Pictures";
}

bool EncodePng(const AVFrame& frame, std::string* png)
{
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!encoder || frame.width <= 0 || frame.height <= 0) return false;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(encoder));
    std::unique_ptr<AVFrame, FrameDeleter> rgb(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!codec || !rgb || !packet) return false;
    codec->width = frame.width;
    codec->height = frame.height;
    codec->pix_fmt = AV_PIX_FMT_RGB24;
    // avcodec_open2 refuses a video encoder without a time base; for a single still the value has
    // no effect on the picture.
    codec->time_base = AVRational{1, 25};
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0) return false;
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = frame.width;
    rgb->height = frame.height;
    if (av_frame_get_buffer(rgb.get(), 0) < 0) return false;
    // Source and target sizes are equal, so this converts the pixel format without resizing the
    // picture.
    std::unique_ptr<SwsContext, ScalerDeleter> scaler(
        sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                       AV_PIX_FMT_RGB24, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    if (!scaler) return false;
    // The picture's own range and matrix, as the window shows it.
    const int* coefficients = sws_getCoefficients(frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    // A frame not tagged as full range is read as limited range; the RGB side is always full range
    // (the 1 after its table). The last three values leave brightness, contrast and saturation
    // unchanged, 1 << 16 being 1.0 in fixed point.
    sws_setColorspaceDetails(scaler.get(), coefficients, frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, rgb->data, rgb->linesize) != frame.height) return false;
    // The null frame tells the encoder that no more follow, so the packet can be fetched right
    // away.
    if (avcodec_send_frame(codec.get(), rgb.get()) < 0 || avcodec_send_frame(codec.get(), nullptr) < 0) return false;
    if (avcodec_receive_packet(codec.get(), packet.get()) < 0) return false;
    png->assign(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
    return true;
}

int WriteNewFile(const std::string& folder, const std::string& name, const std::string& bytes, std::string* path)
{
    // Written whole under a name of its own first: a failure half-way leaves no picture cut short.
    std::string temporary = folder + "/.morvane-XXXXXX";
    // mkstemp fills in the X's in place, so `temporary` then holds the real name. It must be in
    // the target's folder, as neither link nor rename crosses file systems.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return errno;
    fchmod(fd, 0644);  // a picture as the user's others are, not a private temporary file
    int error = WriteAll(fd, bytes);
    // Some file systems report a failed write only at close; an earlier error is kept, being the
    // first cause.
    if (close(fd) != 0 && error == 0) error = errno;
    // Skipped when writing failed, which leads straight to the removal of the temporary file
    // below.
    for (int number = 1; error == 0 && number <= kMostNumbers; ++number) {
        const std::string target = folder + "/" + Numbered(name, number);
        // A link never replaces a file: a name taken meanwhile, by anyone, fails with EEXIST.
        if (link(temporary.c_str(), target.c_str()) == 0) {
            // Both names now refer to the same file, so removing the temporary one leaves the
            // picture in place.
            unlink(temporary.c_str());
            *path = target;
            return 0;
        }
        if (errno == EEXIST) continue;
        // These errors mean that a link cannot be made here, so the rename gets its turn; any
        // other would meet the next number too, and ends the search.
        if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EMLINK) {
            error = errno;
            break;
        }
        // A file system without links (FAT, some network ones): a rename that refuses to replace.
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            *path = target;
            return 0;
        }
        if (errno == EEXIST) continue;
        error = errno;
    }
    // Still 0 here means that every number was taken.
    if (error == 0) error = EEXIST;
    unlink(temporary.c_str());
    return error;
}

SavedPicture SavePicture(const AVFrame& frame, const std::string& clipPath, REFERENCE_TIME position)
{
    SavedPicture result;
    std::string png;
    if (!EncodePng(frame, &png)) {
        result.reason = "codifica PNG non riuscita";
        return result;
    }
    const std::string name = PictureFileName(clipPath, position);
    const size_t slash = clipPath.rfind('/');
    // "clip.mp4" gives ".", "/clip.mp4" gives "/", "/v/clip.mp4" gives "/v".
    const std::string clipFolder = slash == std::string::npos ? "." : slash == 0 ? "/" : clipPath.substr(0, slash);
    int error = WriteNewFile(clipFolder, name, png, &result.path);
    if (error != 0) {
        const std::string pictures = UserPicturesFolder();
        mkdir(pictures.c_str(), 0755);  // the usual folder, made where it is missing
        const int fallback = WriteNewFile(pictures, name, png, &result.path);
        // When the pictures folder does not exist even after mkdir, the clip folder's error is the
        // one reported; any other failure there replaces it.
        if (fallback != 0 && fallback != ENOENT) error = fallback;
        else if (fallback == 0) error = 0;
    }
    result.saved = error == 0;
    if (!result.saved) result.reason = Italian(error);
    return result;
}
