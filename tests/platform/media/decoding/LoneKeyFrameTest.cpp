// A key frame decoded on its own gives its picture at once, where the stream's decoder, fed the same
// packet, holds it back to reorder: the first picture need not wait for the frames after it. The
// streams are encoded here, in memory, as scripts/make-clips.sh makes the video tests' clips: ten
// frames at 10 fps, each a grey lighter than the one before (luma 16 + 20 N).

#include "platform/media/decoding/LoneKeyFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "EncodedStream.h"
#include "platform/media/decoding/DecoderContext.h"

namespace {

// The grey ramp encoded with the encoder named `encoder`, with up to `bFrames` B-frames.
EncodedStream EncodeRamp(const char* encoder, int bFrames)
{
    StreamSettings settings{encoder};
    settings.bFrames = bFrames;
    return EncodeStream(settings, 10, [](AVFrame& frame, int n) {
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? frame.height : frame.height / 2;
            const int value = plane == 0 ? 16 + 20 * n : 128;
            for (int y = 0; y < rows; ++y) std::memset(frame.data[plane] + y * frame.linesize[plane], value, frame.linesize[plane]);
        }
    });
}

struct Stream {
    const char* encoder;
    const char* name;
};

void PrintTo(const Stream& stream, std::ostream* out) { *out << stream.encoder; }

class LoneKeyFrameTest : public ::testing::TestWithParam<Stream> {};

TEST_P(LoneKeyFrameTest, GivesTheFirstPictureWhereTheStreamsDecoderHoldsItBack)
{
    const EncodedStream first = EncodeRamp(GetParam().encoder, 2);
    ASSERT_EQ(first.failure, "");
    const AVCodecParameters& par = *first.par;
    ASSERT_TRUE(HoldsFramesBack(par));

    DecoderContextPtr stream;
    ASSERT_EQ(OpenDecoder(par, first.timeBase, 1, &stream), S_OK);
    ASSERT_GE(avcodec_send_packet(stream.get(), first.packets.front().get()), 0);
    FramePtr held(av_frame_alloc());
    EXPECT_EQ(avcodec_receive_frame(stream.get(), held.get()), AVERROR(EAGAIN));

    const FramePtr picture = DecodeLoneKeyFrame(par, first.timeBase, *first.packets.front());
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
    const EncodedStream first = EncodeRamp("mpeg4", 0);  // no B-frames
    ASSERT_EQ(first.failure, "");
    EXPECT_FALSE(HoldsFramesBack(*first.par));
}

TEST(LoneKeyFrame, DeclinesAFrameThatIsNoKeyFrame)
{
    EncodedStream first = EncodeRamp("mpeg4", 2);
    ASSERT_EQ(first.failure, "");
    first.packets.front()->flags &= ~AV_PKT_FLAG_KEY;
    EXPECT_EQ(DecodeLoneKeyFrame(*first.par, first.timeBase, *first.packets.front()), nullptr);
}

}  // namespace
