#pragma once
// The memory a libavcodec decoder writes its pictures into, in place of the decoder's own pool.
// libavcodec's pool takes each plane from the C library and clears it, on top of the system's
// clearing of the fresh pages under it, 4 KiB page fault by page fault even for a 4K picture: here
// a picture is one buffer of fresh zero pages (huge ones for large pictures, see FrameMemory),
// reused like libavcodec's own once every frame made in it is gone. Palettes, hardware surfaces and
// decoders that cannot write into memory of the caller's keep libavcodec's pool.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

class DecoderFrames {
public:
    DecoderFrames() = default;
    ~DecoderFrames();  // frames still out keep their memory
    DecoderFrames(const DecoderFrames&) = delete;
    DecoderFrames& operator=(const DecoderFrames&) = delete;

    // Makes `codec` (not yet opened) take its pictures from a pool of its own, which the context's
    // owner deletes (Of) once the context is freed. False when memory ran out.
    static bool Serve(AVCodecContext* codec);
    // The pool serving `codec`, or null.
    static DecoderFrames* Of(const AVCodecContext* codec);

private:
    // libavcodec's get_buffer2.
    static int GetBuffer(AVCodecContext* codec, AVFrame* frame, int flags);
    // Lays out a picture of the frame's format and size as libavcodec asks of the memory it
    // decodes into; false for layouts this pool leaves to libavcodec.
    bool Prepare(AVCodecContext* codec, const AVFrame& frame);

    AVBufferPool* m_pool = nullptr;
    int m_format = -1;
    int m_width = 0;
    int m_height = 0;
    int m_linesize[4] = {};
    size_t m_offset[4] = {};
    int m_planes = 0;
};
