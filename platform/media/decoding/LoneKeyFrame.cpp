#include "platform/media/decoding/LoneKeyFrame.h"

#include "platform/media/decoding/DecoderContext.h"

bool HoldsFramesBack(const AVCodecParameters& par) { return par.video_delay > 0; }

FramePtr DecodeLoneKeyFrame(const AVCodecParameters& par, AVRational timeBase, const AVPacket& packet)
{
    if (!(packet.flags & AV_PKT_FLAG_KEY)) return nullptr;
    DecoderContextPtr codec;
    // One frame: threads would only add their start-up.
    if (FAILED(OpenDecoder(par, timeBase, 1, &codec))) return nullptr;
    FramePtr frame(av_frame_alloc());
    // Sending the end of the stream makes the decoder give out what it holds.
    if (!frame || avcodec_send_packet(codec.get(), &packet) < 0 || avcodec_send_packet(codec.get(), nullptr) < 0) return nullptr;
    if (avcodec_receive_frame(codec.get(), frame.get()) < 0) return nullptr;
    return frame;
}
