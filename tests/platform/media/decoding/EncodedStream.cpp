/*
 * Opens the named encoder, sends it one reused frame repainted by the caller's function for each
 * picture, and gathers the packets in the order the encoder gives them, which with B-frames is not
 * the order of painting. Setup errors and an empty result come back as text in `failure`, so
 * callers check that first.
 */
#include "EncodedStream.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include "platform/media/decoding/DecoderContext.h"
#include "platform/media/decoding/FramePool.h"

EncodedStream EncodeStream(const StreamSettings& settings, int frames, const std::function<void(AVFrame&, int)>& paint)
{
    EncodedStream out;
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics at their close
    const AVCodec* codec = avcodec_find_encoder_by_name(settings.encoder);
    if (!codec) {
        out.failure = std::string("libavcodec has no encoder ") + settings.encoder;
        return out;
    }
    const DecoderContextPtr context(avcodec_alloc_context3(codec));
    AVCodecContext& enc = *context;
    enc.width = settings.width;
    enc.height = settings.height;
    enc.pix_fmt = settings.format;
    enc.time_base = out.timeBase;
    enc.framerate = av_inv_q(out.timeBase);
    enc.max_b_frames = settings.bFrames;
    // Zero or less leaves the encoder's default key frame interval.
    if (settings.gop > 0) enc.gop_size = settings.gop;
    enc.thread_count = 1;
    if (std::string(settings.encoder) == "libx264") {
        av_opt_set(enc.priv_data, "qp", "10", 0);
        av_opt_set(enc.priv_data, "b-pyramid", "normal", 0);
    } else {
        enc.flags |= AV_CODEC_FLAG_QSCALE;
        // Quantiser in lambda units: 4 becomes 4 * 118 = 472.
        enc.global_quality = settings.quantiser * FF_QP2LAMBDA;
    }
    if (avcodec_open2(&enc, codec, nullptr) < 0) {
        out.failure = std::string("cannot open the encoder ") + settings.encoder;
        return out;
    }
    const FramePtr frame(av_frame_alloc());
    frame->format = enc.pix_fmt;
    frame->width = enc.width;
    frame->height = enc.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        out.failure = "no memory for a frame";
        return out;
    }
    // One frame sent may give no packet or several, so this drains until the encoder has none
    // ready.
    auto receive = [&] {
        for (;;) {
            PacketPtr packet(av_packet_alloc());
            if (!packet || avcodec_receive_packet(&enc, packet.get()) != 0) return;
            out.packets.push_back(std::move(packet));
        }
    };
    for (int n = 0; n < frames; ++n) {
        // The encoder may still hold the last frame's buffer; painting into it would change a
        // picture not yet encoded.
        if (av_frame_make_writable(frame.get()) < 0) break;
        paint(*frame, n);
        frame->pts = n;
        if (avcodec_send_frame(&enc, frame.get()) < 0) break;
        receive();
    }
    // An encoder that looks ahead gives its last packets, or its first, once the stream ends.
    if (avcodec_send_frame(&enc, nullptr) >= 0) receive();
    if (out.packets.empty()) {
        out.failure = std::string("the encoder ") + settings.encoder + " gave no packet";
        return out;
    }
    // Copied after opening, so extradata the encoder made then is included, and before the context
    // is freed on return.
    avcodec_parameters_from_context(out.par.get(), &enc);
    return out;
}
