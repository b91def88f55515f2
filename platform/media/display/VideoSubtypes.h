#pragma once
// The subtypes of uncompressed video, one per frame layout, and the layout each stands for. The
// layouts are the ones the video window shows without conversion, so the window's table of them
// (SdlPixelFormats.cpp) answers both directions.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "platform/media/graph/MediaGraph.h"

inline constexpr GUID MEDIASUBTYPE_IYUV = {0x56555949, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr GUID MEDIASUBTYPE_NV12 = {0x3231564e, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr GUID MEDIASUBTYPE_YUY2 = {0x32595559, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr GUID MEDIASUBTYPE_UYVY = {0x59565955, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr GUID MEDIASUBTYPE_RGB32 = {0xe436eb7e, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};

// The uncompressed subtype for a pixel format, GUID_NULL when the format has none.
GUID SubtypeOfPixelFormat(AVPixelFormat format);
// The pixel format of an uncompressed subtype, AV_PIX_FMT_NONE when the subtype is none of these.
AVPixelFormat PixelFormatOfSubtype(REFGUID subtype);
