#include "platform/media/LoneKeyFrame.h"

#include <memory>

namespace {

struct ContextDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};

}  // namespace

bool HoldsFramesBack(const AVCodecParameters& par) { return par.video_delay > 0; }

FramePtr DecodeLoneKeyFrame(const AVCodecParameters& par, AVRational timeBase, const AVPacket& packet)
{
    if (!(packet.flags & AV_PKT_FLAG_KEY)) return nullptr;
    const AVCodec* decoder = avcodec_find_decoder(par.codec_id);
    if (!decoder) return nullptr;
    std::unique_ptr<AVCodecContext, ContextDeleter> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), &par) < 0) return nullptr;
    codec->pkt_timebase = timeBase;
    codec->thread_count = 1;  // one frame: threads would only add their start-up
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;
    FramePtr frame(av_frame_alloc());
    // Sending the end of the stream makes the decoder give out what it holds.
    if (!frame || avcodec_send_packet(codec.get(), &packet) < 0 || avcodec_send_packet(codec.get(), nullptr) < 0) return nullptr;
    if (avcodec_receive_frame(codec.get(), frame.get()) < 0) return nullptr;
    return frame;
}
