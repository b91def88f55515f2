/*
 * Lets libavformat read through an IAsyncReader by way of AVIOContext callbacks. A heap-allocated
 * ReaderState carries the reader, the current offset and the length asked for once at creation.
 * Reads advance the offset, seeks replace it, and the deleter takes the whole arrangement apart.
 */
#include "platform/media/filters/PinReaderIo.h"

#include <algorithm>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

// Large enough that the AVI demuxer's index and header reads stay few; small next to a frame.
constexpr int kBufferSize = 64 * 1024;

struct ReaderState {
    IAsyncReader* reader;  // one reference
    LONGLONG position = 0;
    LONGLONG length = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* state = static_cast<ReaderState*>(opaque);
    // Requests are cut to what is left: with 100 bytes to go, a request for 65536 reads 100. At or
    // past the end the answer is AVERROR_EOF.
    const LONGLONG left = state->length - state->position;
    if (left <= 0 || size <= 0) return AVERROR_EOF;
    const LONG want = static_cast<LONG>(std::min<LONGLONG>(left, size));
    LONG got = 0;
    if (FAILED(state->reader->SyncRead(state->position, want, buffer, &got))) return AVERROR(EIO);
    if (got <= 0) return AVERROR_EOF;
    state->position += got;
    return got;
}

int64_t Seek(void* opaque, int64_t offset, int whence)
{
    auto* state = static_cast<ReaderState*>(opaque);
    LONGLONG target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return state->length;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = state->position + offset; break;
    case SEEK_END: target = state->length + offset; break;
    default: return AVERROR(EINVAL);
    }
    // Only negative targets are refused; one past the end is stored, and the next read reports the
    // end.
    if (target < 0) return AVERROR(EINVAL);
    state->position = target;
    return target;
}

}  // namespace

void PinReaderIoDeleter::operator()(AVIOContext* io) const
{
    if (!io) return;
    auto* state = static_cast<ReaderState*>(io->opaque);
    // Freed through the context, since libavformat may have replaced the original buffer and
    // avio_context_free leaves it alone.
    av_freep(&io->buffer);
    avio_context_free(&io);
    if (state) {
        state->reader->Release();
        delete state;
    }
}

PinReaderIo MakePinReaderIo(IAsyncReader* reader)
{
    LONGLONG total = 0, available = 0;
    if (!reader || FAILED(reader->Length(&total, &available))) return nullptr;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer) return nullptr;
    auto* state = new ReaderState{reader};
    state->length = total;
    AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, state, ReadPacket, nullptr, Seek);
    if (!io) {
        av_free(buffer);
        delete state;
        return nullptr;
    }
    // Taken last, so the failure paths above have no reference to give back.
    reader->AddRef();
    return PinReaderIo(io);
}
