#pragma once
// Picture memory for libavcodec's decoders, from a pool of the decoder's own in huge pages (see
// FramePool.h). libavcodec's own pool takes ordinary pages and zero-fills every block it adds: an
// H.264 4K stream keeps some fifteen pictures alive at once (its references, the frames its threads
// decode, those queued for the screen), and each new one cost some 3,000 page faults.

extern "C" {
#include <libavcodec/avcodec.h>
}

// Has `codec` take its pictures from a pool of its own, until ReleaseDecoderBuffers. Decoders that
// cannot write into memory given to them, and layouts other than planes of samples (palettes,
// hardware surfaces), keep libavcodec's. Before avcodec_open2; false when memory ran out.
bool UseDecoderBuffers(AVCodecContext* codec);

// After avcodec_free_context: the pool goes once the last picture taken from it is released.
void ReleaseDecoderBuffers(void* opaque);
