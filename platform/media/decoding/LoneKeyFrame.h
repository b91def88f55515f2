#pragma once
// A codec that reorders frames (B-frames) holds each picture back until it has decoded the frames
// that may come before it on screen: H.264 as x264 writes it shows nothing before its third frame is
// decoded. Playback need not wait that long for its first picture. A key frame comes first on
// screen, so a decoder of its own, given only that frame and told that the stream ends there, gives
// it out at once: the picture the stream's decoder gives out later.

#include "platform/media/decoding/FramePool.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

// Whether the stream's decoder holds frames back to reorder them, as far as its parameters tell.
bool HoldsFramesBack(const AVCodecParameters& par);

// `packet`, a key frame, decoded on its own; null when it gives no picture by itself.
FramePtr DecodeLoneKeyFrame(const AVCodecParameters& par, AVRational timeBase, const AVPacket& packet);
