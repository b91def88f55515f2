#include "platform/cv/files/ImageFormat.h"

#include <cstring>

namespace {

bool StartsWith(const unsigned char* head, std::size_t size, const char* signature, std::size_t length)
{
    return size >= length && std::memcmp(head, signature, length) == 0;
}

bool HasAt(const unsigned char* head, std::size_t size, std::size_t at, const char* text)
{
    const std::size_t length = std::strlen(text);
    return size >= at + length && std::memcmp(head + at, text, length) == 0;
}

// Whitespace as C's isspace() knows it in the "C" locale.
bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The Netpbm family: 'P', one of `types`, then whitespace.
bool IsNetpbm(const unsigned char* head, std::size_t size, const char* types)
{
    return size >= 3 && head[0] == 'P' && head[1] != '\0' && std::strchr(types, head[1]) && IsSpace(head[2]);
}

// libwebp also takes a bare VP8L or VP8 stream without its RIFF container, after the checks of its
// own signature tests (WebPGetFeatures on the first 32 bytes, as OpenCV calls it).
bool IsBareWebP(const unsigned char* head, std::size_t size)
{
    if (size < 32) return false;
    if (head[0] == 0x2F) return (head[4] >> 5) == 0;  // VP8L signature, version 0
    if (head[3] != 0x9D || head[4] != 0x01 || head[5] != 0x2A) return false;
    const unsigned bits = head[0] | (head[1] << 8) | (head[2] << 16);
    const bool keyFrame = (bits & 1) == 0, knownProfile = ((bits >> 1) & 7) <= 3, shown = (bits >> 4) & 1;
    const unsigned width = (head[6] | (head[7] << 8)) & 0x3FFF, height = (head[8] | (head[9] << 8)) & 0x3FFF;
    return keyFrame && knownProfile && shown && (bits >> 5) < 32 && width && height;
}

}  // namespace

ImageFormat RecogniseImageFormat(const unsigned char* head, std::size_t size)
{
    if (StartsWith(head, size, "BM", 2)) return ImageFormat::Bmp;
    // The Radiance decoder wants at least as many bytes as its shorter signature has.
    if (size >= 6 && (HasAt(head, size, 0, "#?RGBE") || HasAt(head, size, 0, "#?RADIANCE")))
        return ImageFormat::RadianceHdr;
    if (StartsWith(head, size, "\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
    // In its container libwebp checks the first chunk further; what it then refuses, imread refuses.
    if ((size >= 32 && HasAt(head, size, 0, "RIFF") && HasAt(head, size, 8, "WEBP")) || IsBareWebP(head, size))
        return ImageFormat::WebP;
    if (StartsWith(head, size, "\x59\xA6\x6A\x95", 4)) return ImageFormat::SunRaster;
    if (IsNetpbm(head, size, "123456")) return ImageFormat::Pxm;
    if (IsNetpbm(head, size, "7")) return ImageFormat::Pam;
    if (IsNetpbm(head, size, "Ff")) return ImageFormat::Pfm;
    if (StartsWith(head, size, "II*\0", 4) || StartsWith(head, size, "MM\0*", 4) ||
        StartsWith(head, size, "II+\0", 4) || StartsWith(head, size, "MM\0+", 4))
        return ImageFormat::Tiff;
    if (StartsWith(head, size, "\x89PNG\r\n\x1A\n", 8)) return ImageFormat::Png;
    if (HasAt(head, size, 128, "DICM")) return ImageFormat::Dicom;
    if (StartsWith(head, size, "\x00\x00\x00\x0CjP  \r\n\x87\n", 12)) return ImageFormat::Jp2;
    if (StartsWith(head, size, "\xFF\x4F\xFF\x51", 4)) return ImageFormat::J2k;
    if (StartsWith(head, size, "\x76\x2F\x31\x01", 4)) return ImageFormat::OpenExr;
    if (HasAt(head, size, 0, "NITF") || (size > 144 && HasAt(head, size, 140, "DTED"))) return ImageFormat::Gdal;
    return ImageFormat::None;
}
