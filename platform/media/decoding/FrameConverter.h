#pragma once
// Brings decoded frames to the layout and size a downstream pin agreed on, with libswscale; frames
// that already match pass unchanged.

extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/media/decoding/FramePool.h"

class FrameConverter {
public:
    FrameConverter() = default;
    ~FrameConverter() { sws_freeContext(m_scaler); }
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    void SetTarget(AVPixelFormat format, int width, int height);
    AVPixelFormat Target() const { return m_format; }
    // A new reference to `in` when it already fits (positive row strides included), otherwise a
    // converted copy; null when the conversion is impossible or memory ran out.
    FramePtr Convert(const AVFrame* in);

private:
    AVPixelFormat m_format = AV_PIX_FMT_NONE;
    int m_width = 0;
    int m_height = 0;
    SwsContext* m_scaler = nullptr;
    FramePool m_pool;
};
