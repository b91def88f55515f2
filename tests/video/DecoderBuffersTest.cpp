// The stream's decoders write their pictures into memory of the decoder's own: the pictures must
// come out exactly as in libavcodec's own buffers, whatever the codec's padding, row alignment and
// threads, and the memory must really be the decoder's.

#include "platform/media/decoding/DecoderBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include "platform/media/decoding/DecoderContext.h"
#include "platform/media/decoding/FramePool.h"
#include "LibavHandles.h"
#include "VideoTestSupport.h"

namespace {

// Every picture of the clip's video stream, each in one block (av_image_copy_to_buffer), decoded on
// `threads` threads, in the decoder's own memory or in libavcodec's. `oneBlock` tells whether every
// picture had all its planes in its first buffer, as the decoder's own memory has them.
std::vector<std::vector<uint8_t>> DecodeAll(const std::string& path, bool ownMemory, int threads, bool* oneBlock)
{
    std::vector<std::vector<uint8_t>> pictures;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) return pictures;
    const InputPtr input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return pictures;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return pictures;
    const AVStream* stream = input->streams[index];

    DecoderContextPtr codec;
    if (ownMemory) {
        if (FAILED(OpenDecoder(*stream->codecpar, stream->time_base, threads, &codec))) return pictures;
    } else {
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) return pictures;
        codec->thread_count = threads;
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return pictures;
    }
    *oneBlock = true;
    const PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    auto receive = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            const auto format = static_cast<AVPixelFormat>(frame->format);
            const int size = av_image_get_buffer_size(format, frame->width, frame->height, 1);
            std::vector<uint8_t> picture(static_cast<size_t>(size > 0 ? size : 0));
            av_image_copy_to_buffer(picture.data(), size, frame->data, frame->linesize, format, frame->width, frame->height, 1);
            pictures.push_back(std::move(picture));
            const auto block = reinterpret_cast<uintptr_t>(frame->buf[0]->data);
            for (int plane = 1; plane < AV_NUM_DATA_POINTERS && frame->data[plane]; ++plane) {
                const auto at = reinterpret_cast<uintptr_t>(frame->data[plane]);
                *oneBlock = *oneBlock && !frame->buf[plane] && at > block && at < block + frame->buf[0]->size;
            }
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec.get(), packet.get()) >= 0) receive();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    receive();
    return pictures;
}

struct Case {
    const char* clip;
    int threads;
};

class DecoderBuffersTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecoderBuffersTest, PicturesAreThoseOfLibavcodecsOwnMemory)
{
    const std::string path = Clip(GetParam().clip);
    SKIP_UNLESS_MADE(path);
    bool ownOneBlock = false, theirsOneBlock = false;
    const auto own = DecodeAll(path, true, GetParam().threads, &ownOneBlock);
    const auto theirs = DecodeAll(path, false, GetParam().threads, &theirsOneBlock);
    ASSERT_FALSE(theirs.empty()) << path;
    ASSERT_EQ(own.size(), theirs.size());
    for (size_t i = 0; i < own.size(); ++i) EXPECT_TRUE(own[i] == theirs[i]) << "picture " << i;
    // libavcodec's own memory is a block per plane.
    EXPECT_TRUE(ownOneBlock);
    EXPECT_FALSE(theirsOneBlock);
}

// Planar layouts of several codecs, sizes that are no multiple of the codec's blocks, frame threads.
const Case kCases[] = {
    {"codec-mpeg4.avi", 1},        {"codec-mpeg4-odd-width.avi", 1}, {"codec-mpeg4-odd-width.avi", 2},
    {"codec-h263.avi", 1},         {"codec-msmpeg4v3.avi", 1},       {"codec-wmv2.avi", 1},
    {"codec-mpeg2video.avi", 2},   {"codec-mjpeg-422.avi", 1},       {"codec-mpeg1video.avi", 2},
    {"reorder-h264.avi", 1},       {"reorder-h264.avi", 2},          {"reorder-mpeg4.avi", 2},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.clip;
    name = name.substr(0, name.size() - 4);
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name + "_" + std::to_string(info.param.threads) + "_threads";
}

INSTANTIATE_TEST_SUITE_P(Clips, DecoderBuffersTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
