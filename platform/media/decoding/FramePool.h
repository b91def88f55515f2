#pragma once
// Frames of one layout and size whose memory is reused once every reference to a frame is gone.
// A 4K picture is over 32 MB, past the size from which the C library maps fresh pages for each
// allocation: without reuse every frame would pay a page fault per 4 KiB it writes.

#include <memory>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

class FramePool {
public:
    FramePool() = default;
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    // A frame of `format` and size with rows aligned for SIMD, its memory taken from the pool (which
    // starts anew when the layout changes); null when the layout is impossible or memory ran out.
    FramePtr Get(AVPixelFormat format, int width, int height);

private:
    AVBufferPool* m_pool = nullptr;
    AVPixelFormat m_format = AV_PIX_FMT_NONE;
    int m_width = 0;
    int m_height = 0;
    int m_size = 0;
};
