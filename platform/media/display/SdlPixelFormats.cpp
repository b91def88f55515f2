/*
 * Translates uncompressed picture layouts between libavutil's pixel formats, media subtype GUIDs
 * and SDL texture formats, and copies frames into SDL textures. Lookups by pixel format go through
 * RowOf, while PixelFormatOfSubtype scans the same constant table by GUID. A layout without a row
 * gives the caller a "none" value (GUID_NULL, AV_PIX_FMT_NONE, false, SDL_PIXELFORMAT_UNKNOWN or
 * -1), not an error.
 */
#include "platform/media/display/SdlPixelFormats.h"

#include <SDL.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/media/display/VideoSubtypes.h"

namespace {

enum class Planes { Three, LumaAndChroma, One };

struct FormatRow {
    AVPixelFormat format;
    const GUID* subtype;
    Uint32 sdl;
    // Selects the SDL update call in SdlUpload, so it must agree with the plane count of `format`.
    Planes planes;
};

// One row per layout; adding a layout is adding a row.
const FormatRow kFormats[] = {
    {AV_PIX_FMT_YUV420P, &MEDIASUBTYPE_IYUV, SDL_PIXELFORMAT_IYUV, Planes::Three},
    {AV_PIX_FMT_NV12, &MEDIASUBTYPE_NV12, SDL_PIXELFORMAT_NV12, Planes::LumaAndChroma},
    {AV_PIX_FMT_YUYV422, &MEDIASUBTYPE_YUY2, SDL_PIXELFORMAT_YUY2, Planes::One},
    {AV_PIX_FMT_UYVY422, &MEDIASUBTYPE_UYVY, SDL_PIXELFORMAT_UYVY, Planes::One},
    {AV_PIX_FMT_BGRA, &MEDIASUBTYPE_RGB32, SDL_PIXELFORMAT_ARGB8888, Planes::One},  // B, G, R, A in memory on little-endian
};

const FormatRow* RowOf(AVPixelFormat format)
{
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return &row;
    }
    return nullptr;
}

}  // namespace

GUID SubtypeOfPixelFormat(AVPixelFormat format)
{
    const FormatRow* row = RowOf(format);
    return row ? *row->subtype : GUID_NULL;
}

AVPixelFormat PixelFormatOfSubtype(REFGUID subtype)
{
    for (const FormatRow& row : kFormats) {
        if (*row.subtype == subtype) return row.format;
    }
    return AV_PIX_FMT_NONE;
}

bool SdlCanShow(AVPixelFormat format) { return RowOf(format) != nullptr; }

bool SdlIsYuv(AVPixelFormat format)
{
    const FormatRow* row = RowOf(format);
    // SDL gives its YUV formats FOURCC codes, so YUY2 passes here while ARGB8888, a packed RGB
    // format, does not.
    return row && SDL_ISPIXELFORMAT_FOURCC(row->sdl);
}

std::uint32_t SdlPixelFormatOf(AVPixelFormat format)
{
    const FormatRow* row = RowOf(format);
    return row ? row->sdl : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
}

// `texture` must have been made with SdlPixelFormatOf(format); the null rectangle updates all of
// it, so the frame must be at least as large. Line sizes go along as pitches because rows may be
// padded.
int SdlUpload(SDL_Texture* texture, AVPixelFormat format, const AVFrame* f)
{
    const FormatRow* row = RowOf(format);
    if (!row) return -1;
    switch (row->planes) {
    case Planes::Three:
        return SDL_UpdateYUVTexture(texture, nullptr, f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2],
                                    f->linesize[2]);
    case Planes::LumaAndChroma:
        return SDL_UpdateNVTexture(texture, nullptr, f->data[0], f->linesize[0], f->data[1], f->linesize[1]);
    case Planes::One:
        break;
    }
    return SDL_UpdateTexture(texture, nullptr, f->data[0], f->linesize[0]);
}
