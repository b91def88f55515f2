#include "platform/media/decoding/DecoderBuffers.h"

#include <cstdint>
#include <mutex>
#include <new>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "platform/media/decoding/FramePool.h"

namespace {

// Planes start on this boundary, which also covers the widest SIMD loads of libavcodec.
constexpr size_t kPlaneAlign = 64;
// Past each plane: room that libavcodec's SIMD code may read (or write) beyond the last row, as its
// own buffers leave (16 bytes plus its stride alignment).
constexpr size_t kPlaneSlack = 16 + kPlaneAlign;

// Shared by the decoder's threads, which ask for pictures concurrently when it decodes frames in
// parallel; the pool starts anew when the pictures' size changes.
struct DecoderBuffers {
    std::mutex lock;
    AVBufferPool* pool = nullptr;
    size_t size = 0;

    ~DecoderBuffers() { av_buffer_pool_uninit(&pool); }

    AVBufferRef* Get(size_t bytes)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!pool || bytes != size) {
            av_buffer_pool_uninit(&pool);  // pictures still out keep their memory
            pool = av_buffer_pool_init(bytes, AllocateFrameMemory);
            size = pool ? bytes : 0;
        }
        return pool ? av_buffer_pool_get(pool) : nullptr;
    }
};

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

bool PlanesOfSamples(AVPixelFormat format)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    return desc && !(desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM));
}

// The rows laid out as libavcodec's own buffers lay them out: the picture's size padded as the
// codec needs (its macroblocks, its edges), the width widened until every row stride meets the
// codec's alignment, so that strides keep their ratios between planes.
bool RowsFor(AVCodecContext* codec, const AVFrame* frame, int linesize[4], size_t planeBytes[4])
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    int width = frame->width;
    int height = frame->height;
    int align[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(codec, &width, &height, align);
    for (int attempt = 0;; ++attempt) {
        if (attempt == 16 || av_image_fill_linesizes(linesize, format, width) < 0) return false;
        bool aligned = true;
        for (int i = 0; i < 4; ++i) {
            aligned = aligned && (align[i] <= 0 || linesize[i] % align[i] == 0) && linesize[i] % static_cast<int>(kPlaneAlign) == 0;
        }
        if (aligned) break;
        width += width & ~(width - 1);  // doubles the alignment of the width each time round
    }
    const ptrdiff_t strides[4] = {linesize[0], linesize[1], linesize[2], linesize[3]};
    return av_image_fill_plane_sizes(planeBytes, format, height, strides) >= 0;
}

int GetBuffer(AVCodecContext* codec, AVFrame* frame, int flags)
{
    auto* buffers = static_cast<DecoderBuffers*>(codec->opaque);
    const auto format = static_cast<AVPixelFormat>(frame->format);
    int linesize[4] = {};
    size_t planeBytes[4] = {};
    if (!buffers || !(codec->codec->capabilities & AV_CODEC_CAP_DR1) || !PlanesOfSamples(format) ||
        frame->width <= 0 || frame->height <= 0 || !RowsFor(codec, frame, linesize, planeBytes)) {
        return avcodec_default_get_buffer2(codec, frame, flags);
    }
    size_t offset[4] = {};
    size_t total = 0;
    for (int i = 0; i < 4 && planeBytes[i] > 0; ++i) {
        offset[i] = total;
        total = RoundUp(total + planeBytes[i] + kPlaneSlack, kPlaneAlign);
    }
    AVBufferRef* block = buffers->Get(total);
    if (!block) return AVERROR(ENOMEM);
    frame->buf[0] = block;
    for (int i = 0; i < 4; ++i) {
        frame->data[i] = planeBytes[i] > 0 ? block->data + offset[i] : nullptr;
        frame->linesize[i] = planeBytes[i] > 0 ? linesize[i] : 0;
    }
    frame->extended_data = frame->data;
    return 0;
}

}  // namespace

bool UseDecoderBuffers(AVCodecContext* codec)
{
    auto* buffers = new (std::nothrow) DecoderBuffers;
    if (!buffers) return false;
    codec->opaque = buffers;
    codec->get_buffer2 = GetBuffer;
    return true;
}

void ReleaseDecoderBuffers(void* opaque) { delete static_cast<DecoderBuffers*>(opaque); }
