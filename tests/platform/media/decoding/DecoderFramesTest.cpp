// The stream's decoders write their pictures into memory of ours (OpenDecoder serves them): the
// pictures must be those libavcodec's own memory gives, picture for picture, with frame threads
// too, and must stay whole after the decoder is gone. Streams are encoded here, in memory: frames
// with content that moves (so that predicted frames copy from their references), odd sizes
// included, and a palette picture, whose layout stays libavcodec's.

#include "platform/media/decoding/DecoderFrames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "EncodedStream.h"
#include "platform/media/decoding/DecoderContext.h"
#include "platform/media/decoding/FramePool.h"

namespace {

struct Case {
    const char* name;
    const char* encoder;
    AVPixelFormat format;
    int width, height;
    int bFrames;
    int threads;  // the decoder's
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Eight frames of a diagonal ramp that slides right two pixels a frame.
void Paint(AVFrame& frame, int n)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (desc->flags & AV_PIX_FMT_FLAG_PAL) {
        auto* palette = reinterpret_cast<uint32_t*>(frame.data[1]);
        for (uint32_t i = 0; i < 256; ++i) palette[i] = 0xff000000u | (i << 16) | ((255 - i) << 8) | (i / 2);
    }
    const int planes = desc->flags & AV_PIX_FMT_FLAG_PAL ? 1 : 3;
    for (int plane = 0; plane < planes; ++plane) {
        const int shift = plane == 0 ? 0 : desc->log2_chroma_w;
        const int rows = plane == 0 ? frame.height : AV_CEIL_RSHIFT(frame.height, desc->log2_chroma_h);
        const int columns = plane == 0 ? frame.width : AV_CEIL_RSHIFT(frame.width, shift);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                frame.data[plane][y * frame.linesize[plane] + x] = static_cast<uint8_t>((x + y + 2 * n) * 3 + plane * 50);
            }
        }
    }
}

EncodedStream Encode(const Case& c)
{
    StreamSettings settings{c.encoder, c.format, c.width, c.height, c.bFrames};
    settings.quantiser = 4;
    settings.gop = 100;
    return EncodeStream(settings, 8, Paint);
}

// Every picture of `stream`, from `decoder`.
std::vector<FramePtr> DecodeAll(AVCodecContext* decoder, const EncodedStream& stream)
{
    std::vector<FramePtr> pictures;
    auto receive = [&] {
        for (;;) {
            FramePtr frame(av_frame_alloc());
            if (avcodec_receive_frame(decoder, frame.get()) != 0) return;
            pictures.push_back(std::move(frame));
        }
    };
    for (const PacketPtr& packet : stream.packets) {
        if (avcodec_send_packet(decoder, packet.get()) < 0) break;
        receive();
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    return pictures;
}

// True when both pictures hold the same visible pixels (and palettes).
::testing::AssertionResult SamePicture(const AVFrame& a, const AVFrame& b)
{
    if (a.format != b.format || a.width != b.width || a.height != b.height) return ::testing::AssertionFailure() << "layouts differ";
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a.format));
    int bytes[4] = {};
    av_image_fill_linesizes(bytes, static_cast<AVPixelFormat>(a.format), a.width);
    for (int plane = 0; plane < 4 && a.data[plane]; ++plane) {
        const bool palette = (desc->flags & AV_PIX_FMT_FLAG_PAL) && plane == 1;
        const int rows = palette ? 1 : plane == 0 || plane == 3 ? a.height : AV_CEIL_RSHIFT(a.height, desc->log2_chroma_h);
        const int width = palette ? 1024 : bytes[plane];
        for (int y = 0; y < rows; ++y) {
            if (std::memcmp(a.data[plane] + y * a.linesize[plane], b.data[plane] + y * b.linesize[plane], width) != 0) {
                return ::testing::AssertionFailure() << "plane " << plane << " row " << y << " differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class DecoderFramesTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecoderFramesTest, PicturesAreLibavcodecsOwnAndOutliveTheDecoder)
{
    const Case& c = GetParam();
    const EncodedStream stream = Encode(c);
    ASSERT_EQ(stream.failure, "");
    ASSERT_FALSE(stream.packets.empty());

    // libavcodec's own memory.
    const AVCodec* codec = avcodec_find_decoder(stream.par->codec_id);
    DecoderContextPtr plain(avcodec_alloc_context3(codec));
    ASSERT_GE(avcodec_parameters_to_context(plain.get(), stream.par.get()), 0);
    plain->thread_count = c.threads;
    ASSERT_GE(avcodec_open2(plain.get(), codec, nullptr), 0);
    const std::vector<FramePtr> expected = DecodeAll(plain.get(), stream);
    ASSERT_EQ(expected.size(), 8u);

    DecoderContextPtr served;
    ASSERT_EQ(OpenDecoder(*stream.par, AVRational{1, 10}, c.threads, &served), S_OK);
    ASSERT_NE(DecoderFrames::Of(served.get()), nullptr);
    std::vector<FramePtr> pictures = DecodeAll(served.get(), stream);
    const bool palette = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(expected[0]->format))->flags & AV_PIX_FMT_FLAG_PAL;
    served.reset();  // the pictures keep their memory

    ASSERT_EQ(pictures.size(), expected.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_TRUE(SamePicture(*pictures[i], *expected[i])) << "picture " << i;
        // All planes of one of our pictures are one buffer; libavcodec's own pool gives one per
        // plane, and keeps palettes.
        if (palette) {
            EXPECT_NE(pictures[i]->buf[1], nullptr) << "picture " << i;
        } else {
            EXPECT_EQ(pictures[i]->buf[1], nullptr) << "picture " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DecoderFramesTest,
    ::testing::Values(Case{"mpeg4_b_frames", "mpeg4", AV_PIX_FMT_YUV420P, 96, 64, 2, 1},
                      Case{"mpeg4_odd_size", "mpeg4", AV_PIX_FMT_YUV420P, 90, 58, 0, 1},
                      Case{"mpeg4_frame_threads", "mpeg4", AV_PIX_FMT_YUV420P, 96, 64, 2, 3},
                      Case{"mjpeg_422", "mjpeg", AV_PIX_FMT_YUVJ422P, 70, 50, 0, 1},
                      Case{"bmp_palette", "bmp", AV_PIX_FMT_PAL8, 33, 21, 0, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
