// A key frame decoded on its own gives its picture at once, where the stream's decoder, fed the same
// packet, holds it back to reorder: the first picture need not wait for the frames after it. The
// streams are encoded here, in memory, as scripts/make-clips.sh makes the video tests' clips: ten
// frames at 10 fps, each a grey lighter than the one before (luma 16 + 20 N).

#include "platform/media/decoding/LoneKeyFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include "platform/media/decoding/DecoderContext.h"
#include "support/LibavHandles.h"

namespace {

// The first packet of a stream and the stream's parameters, as a demuxer gives them.
struct FirstPacket {
    ParametersPtr par{avcodec_parameters_alloc()};
    AVRational timeBase{1, 10};
    PacketPtr packet{av_packet_alloc()};
    std::string failure;  // empty when the stream was made
};

// Encodes the grey ramp with the encoder named `encoder`, with up to `bFrames` B-frames.
FirstPacket EncodeRamp(const char* encoder, int bFrames)
{
    FirstPacket first;
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics at their close
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    if (!codec) {
        first.failure = std::string("libavcodec has no encoder ") + encoder;
        return first;
    }
    const DecoderContextPtr context(avcodec_alloc_context3(codec));
    AVCodecContext& enc = *context;
    enc.width = 64;
    enc.height = 48;
    enc.pix_fmt = AV_PIX_FMT_YUV420P;
    enc.time_base = first.timeBase;
    enc.framerate = {10, 1};
    enc.max_b_frames = bFrames;
    enc.thread_count = 1;
    if (std::string(encoder) == "libx264") {
        av_opt_set(enc.priv_data, "qp", "10", 0);
        av_opt_set(enc.priv_data, "b-pyramid", "normal", 0);
    } else {
        enc.flags |= AV_CODEC_FLAG_QSCALE;
        enc.global_quality = 2 * FF_QP2LAMBDA;
    }
    if (avcodec_open2(&enc, codec, nullptr) < 0) {
        first.failure = std::string("cannot open the encoder ") + encoder;
        return first;
    }
    const FramePtr frame(av_frame_alloc());
    frame->format = enc.pix_fmt;
    frame->width = enc.width;
    frame->height = enc.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        first.failure = "no memory for a frame";
        return first;
    }
    bool got = false;
    auto receive = [&] {
        while (!got && avcodec_receive_packet(&enc, first.packet.get()) == 0) got = true;
    };
    for (int n = 0; n < 10 && !got; ++n) {
        av_frame_make_writable(frame.get());
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? enc.height : enc.height / 2;
            const int value = plane == 0 ? 16 + 20 * n : 128;
            for (int y = 0; y < rows; ++y) std::memset(frame->data[plane] + y * frame->linesize[plane], value, frame->linesize[plane]);
        }
        frame->pts = n;
        if (avcodec_send_frame(&enc, frame.get()) < 0) break;
        receive();
    }
    // An encoder that looks ahead gives its first packet only once the stream ends.
    if (!got && avcodec_send_frame(&enc, nullptr) >= 0) receive();
    if (!got) {
        first.failure = std::string("the encoder ") + encoder + " gave no packet";
        return first;
    }
    avcodec_parameters_from_context(first.par.get(), &enc);
    return first;
}

struct Stream {
    const char* encoder;
    const char* name;
};

void PrintTo(const Stream& stream, std::ostream* out) { *out << stream.encoder; }

class LoneKeyFrameTest : public ::testing::TestWithParam<Stream> {};

TEST_P(LoneKeyFrameTest, GivesTheFirstPictureWhereTheStreamsDecoderHoldsItBack)
{
    const FirstPacket first = EncodeRamp(GetParam().encoder, 2);
    ASSERT_EQ(first.failure, "");
    const AVCodecParameters& par = *first.par;
    ASSERT_TRUE(HoldsFramesBack(par));

    DecoderContextPtr stream;
    ASSERT_EQ(OpenDecoder(par, first.timeBase, 1, &stream), S_OK);
    ASSERT_GE(avcodec_send_packet(stream.get(), first.packet.get()), 0);
    FramePtr held(av_frame_alloc());
    EXPECT_EQ(avcodec_receive_frame(stream.get(), held.get()), AVERROR(EAGAIN));

    const FramePtr picture = DecodeLoneKeyFrame(par, first.timeBase, *first.packet);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, par.width);
    EXPECT_EQ(picture->height, par.height);
    // The first frame of the ramp: luma 16, black.
    EXPECT_NEAR(picture->data[0][picture->linesize[0] * (picture->height / 2) + picture->width / 2], 16, 3);
}

INSTANTIATE_TEST_SUITE_P(Codecs, LoneKeyFrameTest,
                         ::testing::Values(Stream{"libx264", "h264"}, Stream{"mpeg4", "mpeg4"},
                                           Stream{"mpeg2video", "mpeg2video"}),
                         [](const ::testing::TestParamInfo<Stream>& info) { return std::string(info.param.name); });

TEST(LoneKeyFrame, OnlyCodecsThatReorderHoldFramesBack)
{
    const FirstPacket first = EncodeRamp("mpeg4", 0);  // no B-frames
    ASSERT_EQ(first.failure, "");
    EXPECT_FALSE(HoldsFramesBack(*first.par));
}

TEST(LoneKeyFrame, DeclinesAFrameThatIsNoKeyFrame)
{
    FirstPacket first = EncodeRamp("mpeg4", 2);
    ASSERT_EQ(first.failure, "");
    first.packet->flags &= ~AV_PKT_FLAG_KEY;
    EXPECT_EQ(DecodeLoneKeyFrame(*first.par, first.timeBase, *first.packet), nullptr);
}

}  // namespace
