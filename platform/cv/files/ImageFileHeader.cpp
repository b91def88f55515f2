#include "platform/cv/files/ImageFileHeader.h"

#include "platform/cv/files/FileDescriptor.h"
#include "platform/cv/files/LoadedPicture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Part of the file, read at once; every access is checked against what was actually read.
class Window {
public:
    Window(const ReadFileAt& read, std::uint64_t offset, std::size_t size, bool littleEndian = false)
        : m_bytes(size), m_littleEndian(littleEndian)
    {
        m_bytes.resize(read(offset, m_bytes.data(), size));
    }

    std::size_t size() const { return m_bytes.size(); }
    bool Has(std::size_t at, std::size_t count) const { return at <= size() && count <= size() - at; }
    bool HasText(std::size_t at, const char* text) const
    {
        const std::size_t length = std::strlen(text);
        return Has(at, length) && std::memcmp(m_bytes.data() + at, text, length) == 0;
    }
    unsigned char operator[](std::size_t at) const { return m_bytes[at]; }
    const unsigned char* data() const { return m_bytes.data(); }

    // Unsigned integers of `count` bytes in the window's byte order; callers check Has() first.
    std::uint64_t Uint(std::size_t at, int count) const
    {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            const unsigned char byte = m_bytes[at + (m_littleEndian ? count - 1 - i : i)];
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    std::vector<unsigned char> m_bytes;
    bool m_littleEndian;
};

DeclaredSize Known(std::uint64_t width, std::uint64_t height)
{
    return {DeclaredSize::Kind::Known, width, height};
}

DeclaredSize BmpSize(const ReadFileAt& read)
{
    const Window header(read, 0, 26, true);
    if (!header.Has(14, 12)) return {};
    const std::uint64_t infoSize = header.Uint(14, 4);
    if (infoSize == 12) return Known(header.Uint(18, 2), header.Uint(20, 2));  // OS/2 1.x
    if (infoSize < 36) return {};
    // The width is signed; a negative height means rows stored from the top.
    const auto width = static_cast<std::int32_t>(header.Uint(18, 4));
    const auto height = static_cast<std::int32_t>(header.Uint(22, 4));
    if (width <= 0 || height == 0) return {};
    return Known(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(height))));
}

DeclaredSize PngSize(const ReadFileAt& read)
{
    const Window header(read, 0, 24);
    if (!header.HasText(12, "IHDR") || !header.Has(16, 8)) return {};
    return Known(header.Uint(16, 4), header.Uint(20, 4));
}

// Segments follow one another, each a marker and a 16-bit length, up to the frame header. libjpeg
// passes over stray bytes between segments, so they are passed over here as well, up to a bound.
DeclaredSize JpegSize(const ReadFileAt& read)
{
    constexpr std::size_t kStrayBytesAllowed = 1 << 20;
    constexpr int kSegmentsAllowed = 4096;
    std::uint64_t at = 2;
    std::size_t stray = 0;
    // False once more stray bytes have been passed over than a header read allows.
    auto passOver = [&](std::size_t bytes) {
        stray += bytes;
        at += bytes;
        return stray <= kStrayBytesAllowed;
    };
    for (int segment = 0; segment < kSegmentsAllowed;) {
        const Window marker(read, at, 9);
        if (!marker.Has(0, 2)) return {};
        if (marker[0] != 0xFF) {
            // Stray bytes up to the next 0xFF.
            const Window ahead(read, at, 4096);
            const void* next = std::memchr(ahead.data(), 0xFF, ahead.size());
            const std::size_t skipped = next ? static_cast<const unsigned char*>(next) - ahead.data() : ahead.size();
            if (ahead.size() == 0) return {};
            if (!passOver(skipped)) return {DeclaredSize::Kind::Buried};
            continue;
        }
        const unsigned char code = marker[1];
        if (code == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (code == 0x00) {  // a stuffed zero, no marker: stray bytes to libjpeg too
            if (!passOver(2)) return {DeclaredSize::Kind::Buried};
            continue;
        }
        ++segment;
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            if (!marker.Has(5, 4)) return {};
            return Known(marker.Uint(7, 2), marker.Uint(5, 2));
        }
        if (code == 0xDA || code == 0xD9) return {};  // a scan or the end before any frame header
        if (code == 0x01 || code == 0xD8 || (code >= 0xD0 && code <= 0xD7)) {  // markers without length
            at += 2;
            continue;
        }
        if (!marker.Has(2, 2)) return {};
        at += 2 + marker.Uint(2, 2);
    }
    return {DeclaredSize::Kind::Buried};
}

// The image size of the first directory, which is the picture that imread reads.
DeclaredSize TiffSize(const ReadFileAt& read)
{
    constexpr std::uint64_t kEntriesAllowed = 4096;
    const Window start(read, 0, 4);
    if (!start.Has(0, 4)) return {};
    const bool little = start[0] == 'I';
    const Window header(read, 0, 16, little);
    const bool big = header.Uint(2, 2) == 43;
    const int offsetBytes = big ? 8 : 4, countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
    if (!header.Has(big ? 8 : 4, offsetBytes)) return {};
    const std::uint64_t directory = header.Uint(big ? 8 : 4, offsetBytes);
    const Window count(read, directory, countBytes, little);
    if (!count.Has(0, countBytes)) return {};
    const std::uint64_t entries = std::min(count.Uint(0, countBytes), kEntriesAllowed);
    const Window table(read, directory + countBytes, entries * entryBytes, little);
    std::uint64_t width = 0, height = 0;
    for (std::size_t at = 0; table.Has(at, entryBytes); at += entryBytes) {
        const std::uint64_t tag = table.Uint(at, 2), type = table.Uint(at + 2, 2);
        const std::size_t value = at + (big ? 12 : 8);
        const std::uint64_t number = type == 3 ? table.Uint(value, 2)
                                     : type == 4 ? table.Uint(value, 4)
                                     : type == 16 && big ? table.Uint(value, 8) : 0;
        if (tag == 256) width = number;
        if (tag == 257) height = number;
    }
    if (!width || !height) return {};
    return Known(width, height);
}

// The first chunk of the container, or a bare stream: a VP8 key frame's header, or a VP8L header.
DeclaredSize WebPSize(const ReadFileAt& read)
{
    const Window header(read, 0, 30, true);
    const bool contained = header.HasText(0, "RIFF");
    auto vp8 = [&header](std::size_t frame) {
        return Known(header.Uint(frame + 6, 2) & 0x3FFF, header.Uint(frame + 8, 2) & 0x3FFF);
    };
    auto vp8l = [&header](std::size_t stream) {
        const std::uint64_t bits = header.Uint(stream + 1, 4);
        return Known((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    };
    if (!contained && header.Has(0, 10)) return header[0] == 0x2F ? vp8l(0) : vp8(0);
    if (header.HasText(12, "VP8 ") && header.Has(26, 4)) return vp8(20);
    if (header.HasText(12, "VP8L") && header.Has(21, 4)) return vp8l(20);
    if (header.HasText(12, "VP8X") && header.Has(24, 6))
        return Known(header.Uint(24, 3) + 1, header.Uint(27, 3) + 1);
    return {};
}

DeclaredSize SunRasterSize(const ReadFileAt& read)
{
    const Window header(read, 0, 12);
    if (!header.Has(4, 8)) return {};
    return Known(header.Uint(4, 4), header.Uint(8, 4));
}

// The text headers of the Netpbm family and Radiance: numbers and words among whitespace and
// '#' comments, all within the first few kilobytes of any real file.
class TextHeader {
public:
    explicit TextHeader(const ReadFileAt& read) : m_window(read, 0, 4096) {}

    void Skip(std::size_t count) { m_at = std::min(m_at + count, m_window.size()); }

    // The next word, after whitespace and comments; empty at the end of what was read.
    std::string Word()
    {
        for (;;) {
            while (m_at < m_window.size() && IsSpace(m_window[m_at])) ++m_at;
            if (m_at >= m_window.size() || m_window[m_at] != '#') break;
            while (m_at < m_window.size() && m_window[m_at] != '\n') ++m_at;
        }
        std::string word;
        while (m_at < m_window.size() && !IsSpace(m_window[m_at])) word += static_cast<char>(m_window[m_at++]);
        // A word cut off by the end of the window is not known whole.
        return m_at < m_window.size() ? word : std::string();
    }

    // The next line, without its end; empty also at the end of what was read.
    std::string Line()
    {
        std::string line;
        while (m_at < m_window.size() && m_window[m_at] != '\n') line += static_cast<char>(m_window[m_at++]);
        if (m_at >= m_window.size()) return {};
        ++m_at;
        return line;
    }
    bool AtEnd() const { return m_at >= m_window.size(); }

    // A decimal number, or 0 when `word` is none. Values past what any decoder accepts are capped
    // there, which keeps them too large.
    static std::uint64_t Number(const std::string& word)
    {
        if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return 0;
        return word.size() > 12 ? UINT32_MAX : std::stoull(word);
    }

private:
    static bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    Window m_window;
    std::size_t m_at = 0;
};

DeclaredSize NetpbmSize(const ReadFileAt& read)
{
    TextHeader header(read);
    header.Skip(2);  // "P6", "PF", ...
    const std::uint64_t width = TextHeader::Number(header.Word());
    const std::uint64_t height = TextHeader::Number(header.Word());
    if (!width || !height) return {};
    return Known(width, height);
}

DeclaredSize PamSize(const ReadFileAt& read)
{
    TextHeader header(read);
    header.Skip(2);
    std::uint64_t width = 0, height = 0;
    for (std::string word = header.Word(); !word.empty() && word != "ENDHDR"; word = header.Word()) {
        if (word == "WIDTH") width = TextHeader::Number(header.Word());
        if (word == "HEIGHT") height = TextHeader::Number(header.Word());
    }
    if (!width || !height) return {};
    return Known(width, height);
}

// Header lines up to an empty one, then the resolution line "-Y height +X width", the only
// orientation that OpenCV's reader accepts.
DeclaredSize RadianceSize(const ReadFileAt& read)
{
    TextHeader header(read);
    while (!header.AtEnd() && !header.Line().empty()) {
    }
    if (header.Word() != "-Y") return {};
    const std::uint64_t height = TextHeader::Number(header.Word());
    if (header.Word() != "+X") return {};
    const std::uint64_t width = TextHeader::Number(header.Word());
    if (!width || !height) return {};
    return Known(width, height);
}

// The header's attributes (name, type, byte count, value) up to an empty name; the data window
// gives the picture's extent.
DeclaredSize OpenExrSize(const ReadFileAt& read)
{
    const Window header(read, 0, 65536, true);
    std::size_t at = 8;
    // A NUL-terminated string; false when it runs past what was read.
    auto text = [&header, &at](std::string* word) {
        if (!header.Has(at, 1) || !std::memchr(header.data() + at, 0, header.size() - at)) return false;
        *word = reinterpret_cast<const char*>(header.data() + at);
        at += word->size() + 1;
        return true;
    };
    std::string name, type;
    while (text(&name) && !name.empty()) {
        if (!text(&type) || !header.Has(at, 4)) return {};
        const std::uint64_t size = header.Uint(at, 4);
        at += 4;
        if (name == "dataWindow" && type == "box2i" && size == 16 && header.Has(at, 16)) {
            auto coordinate = [&](int i) { return static_cast<std::int64_t>(static_cast<std::int32_t>(header.Uint(at + 4 * i, 4))); };
            const std::int64_t width = coordinate(2) - coordinate(0) + 1, height = coordinate(3) - coordinate(1) + 1;
            if (width <= 0 || height <= 0) return {};
            return Known(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
        }
        if (size > header.size()) return {};
        at += size;
    }
    return {};
}

// The image and tile size marker right after the codestream's start: the reference grid's extent
// less the image's offset on it.
DeclaredSize J2kCodestreamSize(const ReadFileAt& read, std::uint64_t offset)
{
    const Window siz(read, offset, 24);
    if (!siz.HasText(0, "\xFF\x4F\xFF\x51") || !siz.Has(8, 16)) return {};
    const std::uint64_t right = siz.Uint(8, 4), bottom = siz.Uint(12, 4), left = siz.Uint(16, 4), top = siz.Uint(20, 4);
    if (right <= left || bottom <= top) return {};
    return Known(right - left, bottom - top);
}

// The boxes of a JP2 file up to the codestream box; the decoder takes the size from the codestream
// itself, not from the header box, so that is the one checked.
DeclaredSize Jp2Size(const ReadFileAt& read)
{
    std::uint64_t at = 0;
    for (int box = 0; box < 64; ++box) {
        const Window header(read, at, 16);
        if (!header.Has(0, 8)) return {};
        std::uint64_t length = header.Uint(0, 4), headerBytes = 8;
        if (length == 1) {
            if (!header.Has(8, 8)) return {};
            length = header.Uint(8, 8);
            headerBytes = 16;
        }
        if (header.HasText(4, "jp2c")) return J2kCodestreamSize(read, at + headerBytes);
        if (length < headerBytes) return {};  // 0: the last box runs to the end of the file
        at += length;
    }
    return {};
}

}  // namespace

DeclaredSize ReadDeclaredSize(ImageFormat format, const ReadFileAt& read)
{
    switch (format) {
    case ImageFormat::Bmp: return BmpSize(read);
    case ImageFormat::Png: return PngSize(read);
    case ImageFormat::Jpeg: return JpegSize(read);
    case ImageFormat::Tiff: return TiffSize(read);
    case ImageFormat::WebP: return WebPSize(read);
    case ImageFormat::SunRaster: return SunRasterSize(read);
    case ImageFormat::Pxm:
    case ImageFormat::Pfm: return NetpbmSize(read);
    case ImageFormat::Pam: return PamSize(read);
    case ImageFormat::RadianceHdr: return RadianceSize(read);
    case ImageFormat::OpenExr: return OpenExrSize(read);
    case ImageFormat::J2k: return J2kCodestreamSize(read, 0);
    case ImageFormat::Jp2: return Jp2Size(read);
    case ImageFormat::Dicom:
    case ImageFormat::Gdal:
    case ImageFormat::None: return {};
    }
    return {};
}

bool FitsAnIplImage(const DeclaredSize& size, int channels)
{
    if (size.kind == DeclaredSize::Kind::Buried) return false;
    if (size.kind == DeclaredSize::Kind::Unknown) return true;
    if (size.width == 0 || size.height == 0) return true;  // nothing to decode; the decoder refuses it
    if (size.width > INT_MAX || size.height > INT_MAX) return false;
    return PaddedRowBytes(size.width, channels) <= INT_MAX / size.height;
}

std::uint64_t DeclaredPictureBytes(const DeclaredSize& size, int channels)
{
    if (size.kind != DeclaredSize::Kind::Known || !FitsAnIplImage(size, channels)) return 0;
    return PaddedRowBytes(size.width, channels) * size.height;
}

ImageFileHeader ReadImageFileHeader(int fd)
{
    const ReadFileAt read = [fd](std::uint64_t offset, unsigned char* into, std::size_t size) {
        return ReadAt(fd, offset, into, size);
    };
    ImageFileHeader header;
    unsigned char head[kImageSignatureBytes];
    header.format = RecogniseImageFormat(head, read(0, head, sizeof head));
    if (header.format != ImageFormat::None) header.size = ReadDeclaredSize(header.format, read);
    return header;
}
