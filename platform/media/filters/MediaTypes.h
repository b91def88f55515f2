#pragma once
// Media types as pins negotiate them. Compressed streams carry libavcodec's codec parameters as
// libavformat reported them; decoded video carries the pixel format of its frames.

#include <memory>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

#include "platform/media/display/VideoSubtypes.h"
#include "platform/media/graph/MediaGraph.h"

inline constexpr GUID MEDIATYPE_Video = {0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr GUID MEDIATYPE_Audio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr GUID MEDIATYPE_Text = {0x73747874, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr GUID MEDIATYPE_Stream = {0xe436eb83, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_Avi = {0xe436eb88, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
// Compressed data described by MediaType::codec.
inline constexpr GUID MEDIASUBTYPE_Compressed = {0x4d6f7276, 0x0001, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
// Uncompressed video: the subtypes of VideoSubtypes.h, one per frame layout.

class MediaType {
public:
    GUID majortype = GUID_NULL;
    GUID subtype = GUID_NULL;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};  // frames per second; 0/1 when unknown
    AVRational timeBase{0, 1};   // of the stream's timestamps
    int64_t firstTimestamp = AV_NOPTS_VALUE;  // the stream's first, which is stream time 0
    std::shared_ptr<const AVCodecParameters> codec;  // compressed streams only
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;     // uncompressed video only
};

