#pragma once
// Video streams encoded in memory with libavcodec, as a demuxer would hand them to a decoder: the
// decoding tests need no clip files.

#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "support/LibavHandles.h"

struct StreamSettings {
    const char* encoder;  // libavcodec's name; libx264 encodes at quantiser 10 with B-pyramids
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
    int width = 64;
    int height = 48;
    int bFrames = 0;
    int quantiser = 2;  // the other encoders'
    int gop = 0;        // 0: the encoder's own
};

struct EncodedStream {
    ParametersPtr par{avcodec_parameters_alloc()};
    AVRational timeBase{1, 10};
    std::vector<PacketPtr> packets;
    std::string failure;  // empty when the stream was made
};

// `frames` frames at 10 fps, frame n painted by paint(frame, n) into writable memory of the
// settings' layout (palette included), in the order the encoder gives their packets.
EncodedStream EncodeStream(const StreamSettings& settings, int frames, const std::function<void(AVFrame&, int)>& paint);
