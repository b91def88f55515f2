#include "platform/media/decoding/FramePool.h"

#include <sys/mman.h>

#include <cstdlib>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {
// Row and plane alignment: what AVX2 code (libswscale, libjpeg-turbo, SDL) reads best.
constexpr int kAlign = 64;
// Frames this large live in huge pages where the system offers them for the asking: the first
// writes into a new 4K frame would otherwise take some 8,000 page faults, each far dearer than
// the copy it interrupts (and dearer still in a virtual machine).
constexpr size_t kHugePage = 2 * 1024 * 1024;

void FreeFrameMemory(void*, uint8_t* data) { std::free(data); }

AVBufferRef* AllocateFrameMemory(size_t size)
{
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* data = size >= kHugePage ? std::aligned_alloc(kHugePage, rounded) : std::aligned_alloc(kAlign, (size + kAlign - 1) / kAlign * kAlign);
    if (!data) return nullptr;
#ifdef MADV_HUGEPAGE
    if (size >= kHugePage) madvise(data, rounded, MADV_HUGEPAGE);  // a hint: refused, it changes nothing
#endif
    AVBufferRef* buffer = av_buffer_create(static_cast<uint8_t*>(data), size, FreeFrameMemory, nullptr, 0);
    if (!buffer) std::free(data);
    return buffer;
}

}  // namespace

FramePool::~FramePool() { av_buffer_pool_uninit(&m_pool); }  // frames still out keep their memory

FramePtr FramePool::Get(AVPixelFormat format, int width, int height)
{
    if (!m_pool || format != m_format || width != m_width || height != m_height) {
        av_buffer_pool_uninit(&m_pool);
        m_size = av_image_get_buffer_size(format, width, height, kAlign);
        if (m_size <= 0) return nullptr;
        m_pool = av_buffer_pool_init(static_cast<size_t>(m_size), AllocateFrameMemory);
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
    if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format, width, height, kAlign) < 0) {
        return nullptr;
    }
    return frame;
}
