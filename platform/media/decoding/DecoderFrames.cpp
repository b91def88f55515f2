#include "platform/media/decoding/DecoderFrames.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "platform/media/decoding/FrameMemory.h"

#include <algorithm>
#include <new>

namespace {

// After each plane, as libavcodec leaves after its own: SIMD code may read a little past the end.
constexpr size_t kPlaneTail = 16 + kPictureAlign;

size_t RoundUp(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

DecoderFrames::~DecoderFrames() { av_buffer_pool_uninit(&m_pool); }

bool DecoderFrames::Serve(AVCodecContext* codec)
{
    auto* frames = new (std::nothrow) DecoderFrames;
    if (!frames) return false;
    codec->opaque = frames;
    codec->get_buffer2 = GetBuffer;
    return true;
}

DecoderFrames* DecoderFrames::Of(const AVCodecContext* codec)
{
    return codec && codec->get_buffer2 == GetBuffer ? static_cast<DecoderFrames*>(codec->opaque) : nullptr;
}

bool DecoderFrames::Prepare(AVCodecContext* codec, const AVFrame& frame)
{
    if (m_pool && frame.format == m_format && frame.width == m_width && frame.height == m_height) return true;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // Palettes, hardware surfaces and bit streams keep libavcodec's own layouts.
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM))) return false;
    if (frame.width <= 0 || frame.height <= 0) return false;
    int width = frame.width, height = frame.height;
    int lineAlign[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(codec, &width, &height, lineAlign);
    // Rows of every plane a multiple of what the decoder and kPictureAlign ask; widening the picture
    // rather than padding each row keeps the planes' rows in the ratio of their widths, on which
    // some decoders count.
    int linesize[4] = {};
    for (;;) {
        if (av_image_fill_linesizes(linesize, static_cast<AVPixelFormat>(frame.format), width) < 0) return false;
        bool aligned = true;
        for (int i = 0; i < 4; ++i) aligned = aligned && linesize[i] % std::max(lineAlign[i], kPictureAlign) == 0;
        if (aligned) break;
        width += width & ~(width - 1);  // its lowest bit: the next multiple of a larger power of two
    }
    ptrdiff_t strides[4] = {linesize[0], linesize[1], linesize[2], linesize[3]};
    size_t sizes[4] = {};
    if (av_image_fill_plane_sizes(sizes, static_cast<AVPixelFormat>(frame.format), height, strides) < 0) return false;
    size_t total = 0;
    int planes = 0;
    for (int i = 0; i < 4 && sizes[i] > 0; ++i, ++planes) {
        m_offset[i] = total;
        total = RoundUp(total + sizes[i] + kPlaneTail, kPictureAlign);
    }
    av_buffer_pool_uninit(&m_pool);
    m_pool = av_buffer_pool_init(total, NewFrameMemory);
    if (!m_pool) return false;
    for (int i = 0; i < 4; ++i) m_linesize[i] = i < planes ? linesize[i] : 0;
    m_planes = planes;
    m_format = frame.format;
    m_width = frame.width;
    m_height = frame.height;
    return true;
}

int DecoderFrames::GetBuffer(AVCodecContext* codec, AVFrame* frame, int flags)
{
    auto* self = static_cast<DecoderFrames*>(codec->opaque);
    if (!self || !(codec->codec->capabilities & AV_CODEC_CAP_DR1) || !self->Prepare(codec, *frame)) {
        return avcodec_default_get_buffer2(codec, frame, flags);
    }
    frame->buf[0] = av_buffer_pool_get(self->m_pool);
    if (!frame->buf[0]) return AVERROR(ENOMEM);
    for (int i = 0; i < self->m_planes; ++i) {
        frame->data[i] = frame->buf[0]->data + self->m_offset[i];
        frame->linesize[i] = self->m_linesize[i];
    }
    frame->extended_data = frame->data;
    return 0;
}
