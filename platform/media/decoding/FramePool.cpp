/*
 * Hands out frames backed by one pooled buffer each, with a pool for the latest layout only:
 * alternating layouts would rebuild it on every call.
 */
#include "platform/media/decoding/FramePool.h"

#include "platform/media/decoding/FrameMemory.h"

extern "C" {
#include <libavutil/imgutils.h>
}

FramePool::~FramePool() { av_buffer_pool_uninit(&m_pool); }  // frames still out keep their memory

FramePtr FramePool::Get(AVPixelFormat format, int width, int height)
{
    if (!m_pool || format != m_format || width != m_width || height != m_height) {
        // Also nulls m_pool, so after a failure below the next call tries again, even for the same
        // layout.
        av_buffer_pool_uninit(&m_pool);
        m_size = av_image_get_buffer_size(format, width, height, kPictureAlign);
        if (m_size <= 0) return nullptr;
        m_pool = av_buffer_pool_init(static_cast<size_t>(m_size), NewFrameMemory);
        if (!m_pool) return nullptr;
        m_format = format;
        m_width = width;
        m_height = height;
    }
    FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->buf[0] = av_buffer_pool_get(m_pool);
    if (!frame->buf[0]) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // Needs the alignment the buffer size was computed with, or planes could run past its end.
    if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format, width, height, kPictureAlign) < 0) {
        return nullptr;
    }
    return frame;
}
