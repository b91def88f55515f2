// A key frame decoded on its own gives its picture at once, where the stream's decoder, fed the same
// packet, holds it back to reorder: the first picture need not wait for the frames after it.

#include "platform/media/decoding/LoneKeyFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/media/decoding/DecoderContext.h"
#include "LibavHandles.h"
#include "VideoTestSupport.h"

namespace {

// The first packet of the clip's video stream, and the stream.
struct FirstPacket {
    InputPtr input;
    PacketPtr packet{av_packet_alloc()};
    const AVStream* stream = nullptr;
};

FirstPacket ReadFirstPacket(const std::string& path)
{
    FirstPacket first;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return first;
    first.input.reset(input);
    if (avformat_find_stream_info(input, nullptr) < 0) return first;
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return first;
    while (av_read_frame(input, first.packet.get()) >= 0) {
        if (first.packet->stream_index == index) {
            first.stream = input->streams[index];
            return first;
        }
        av_packet_unref(first.packet.get());
    }
    return first;
}

class LoneKeyFrameTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LoneKeyFrameTest, GivesTheFirstPictureWhereTheStreamsDecoderHoldsItBack)
{
    const std::string path = Clip(GetParam());
    SKIP_UNLESS_MADE(path);
    const FirstPacket first = ReadFirstPacket(path);
    ASSERT_NE(first.stream, nullptr) << path;
    const AVCodecParameters& par = *first.stream->codecpar;
    ASSERT_TRUE(HoldsFramesBack(par));

    DecoderContextPtr stream;
    ASSERT_EQ(OpenDecoder(par, first.stream->time_base, 1, &stream), S_OK);
    ASSERT_GE(avcodec_send_packet(stream.get(), first.packet.get()), 0);
    FramePtr held(av_frame_alloc());
    EXPECT_EQ(avcodec_receive_frame(stream.get(), held.get()), AVERROR(EAGAIN));

    const FramePtr picture = DecodeLoneKeyFrame(par, first.stream->time_base, *first.packet);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, par.width);
    EXPECT_EQ(picture->height, par.height);
    // The first frame of the ramp: luma 16, black.
    EXPECT_NEAR(picture->data[0][picture->linesize[0] * (picture->height / 2) + picture->width / 2], 16, 3);
}

INSTANTIATE_TEST_SUITE_P(Codecs, LoneKeyFrameTest, ::testing::ValuesIn(kReorderingClips), ReorderingClipName);

TEST(LoneKeyFrame, OnlyCodecsThatReorderHoldFramesBack)
{
    const FirstPacket first = ReadFirstPacket(Clip("codec-mpeg4.avi"));  // no B-frames
    ASSERT_NE(first.stream, nullptr);
    EXPECT_FALSE(HoldsFramesBack(*first.stream->codecpar));
}

TEST(LoneKeyFrame, DeclinesAFrameThatIsNoKeyFrame)
{
    FirstPacket first = ReadFirstPacket(Clip("reorder-mpeg4.avi"));
    ASSERT_NE(first.stream, nullptr);
    first.packet->flags &= ~AV_PKT_FLAG_KEY;
    EXPECT_EQ(DecodeLoneKeyFrame(*first.stream->codecpar, first.stream->time_base, *first.packet), nullptr);
}

}  // namespace
