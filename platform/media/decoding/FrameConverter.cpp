#include "platform/media/decoding/FrameConverter.h"

void FrameConverter::SetTarget(AVPixelFormat format, int width, int height)
{
    m_format = format;
    m_width = width;
    m_height = height;
}

FramePtr FrameConverter::Convert(const AVFrame* in)
{
    // JPEG's full-range 4:2:0 has the layout of 4:2:0 and differs only in range, which the frame
    // states itself (color_range): it passes without conversion.
    const bool fullRange420 = in->format == AV_PIX_FMT_YUVJ420P && m_format == AV_PIX_FMT_YUV420P;
    bool fits = (in->format == m_format || fullRange420) && in->width == m_width && in->height == m_height;
    for (int plane = 0; fits && plane < AV_NUM_DATA_POINTERS && in->data[plane]; ++plane) {
        fits = in->linesize[plane] > 0;  // the renderer takes rows top-down only
    }
    if (fits) {
        FramePtr same(av_frame_alloc());
        if (!same || av_frame_ref(same.get(), in) < 0) return nullptr;
        if (fullRange420) {
            same->format = AV_PIX_FMT_YUV420P;
            same->color_range = AVCOL_RANGE_JPEG;
        }
        return same;
    }
    m_scaler = sws_getCachedContext(m_scaler, in->width, in->height, static_cast<AVPixelFormat>(in->format), m_width,
                                    m_height, m_format, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler) return nullptr;
    FramePtr out = m_pool.Get(m_format, m_width, m_height);
    if (!out || av_frame_copy_props(out.get(), in) < 0) return nullptr;
    // libswscale writes YUV in studio range unless told otherwise, whatever the source's range.
    out->color_range = AVCOL_RANGE_MPEG;
    if (sws_scale(m_scaler, in->data, in->linesize, 0, in->height, out->data, out->linesize) != m_height) return nullptr;
    return out;
}
