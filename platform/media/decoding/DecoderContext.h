#pragma once
// libavcodec decoders, opened one way for the stream and for anything decoded beside it.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "platform/media/graph/MediaGraph.h"

struct DecoderContextDeleter {
    // The context, then the memory its pictures were made in (which frames still out keep).
    void operator()(AVCodecContext* codec) const;
};
using DecoderContextPtr = std::unique_ptr<AVCodecContext, DecoderContextDeleter>;

// A decoder for `par`, its packets timed in `timeBase`, decoding on `threads` threads (1: only on
// the caller's). E_OUTOFMEMORY, or VFW_E_TYPE_NOT_ACCEPTED when libavcodec declines the parameters.
HRESULT OpenDecoder(const AVCodecParameters& par, AVRational timeBase, int threads, DecoderContextPtr* decoder);
