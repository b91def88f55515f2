/*
 * Translates between FFmpeg pixel formats and media subtypes by scanning one table in either
 * direction, so a single row serves both. What has no row comes back as GUID_NULL or
 * AV_PIX_FMT_NONE.
 */
#include "platform/media/MediaTypes.h"

namespace {

struct FormatRow {
    AVPixelFormat format;
    // Kept as an address, so the GUID itself is read only at lookup.
    const GUID* subtype;
};

// The frame layouts that travel between filters uncompressed.
const FormatRow kFormats[] = {
    {AV_PIX_FMT_YUV420P, &MEDIASUBTYPE_IYUV},
    {AV_PIX_FMT_NV12, &MEDIASUBTYPE_NV12},
    {AV_PIX_FMT_YUYV422, &MEDIASUBTYPE_YUY2},
    {AV_PIX_FMT_UYVY422, &MEDIASUBTYPE_UYVY},
    {AV_PIX_FMT_BGRA, &MEDIASUBTYPE_RGB32},
};

}  // namespace

GUID SubtypeOfPixelFormat(AVPixelFormat format)
{
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return *row.subtype;
    }
    return GUID_NULL;
}

AVPixelFormat PixelFormatOfSubtype(REFGUID subtype)
{
    for (const FormatRow& row : kFormats) {
        if (*row.subtype == subtype) return row.format;
    }
    return AV_PIX_FMT_NONE;
}
