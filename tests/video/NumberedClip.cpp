/*
 * Reads the numbers drawn into recorded or decoded pictures, and works out where a seek should
 * land. A recorded frame's row goes straight to the bar reader. For a whole clip, the file is
 * demuxed and decoded from start to end, the middle row of each intra picture is read in grey, and
 * the numbers are paired with the timestamps of the key packets. The landing rule then searches
 * that map, which is ordered by timestamp.
 */
#include "NumberedClip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <iterator>

#include "support/LibavHandles.h"

namespace {

constexpr int kBars = 8;
constexpr int kBarWidth = 16;

struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Samples the centre column of each bar (8, 24, ... 120), clear of edges that compression blurs.
// The leftmost bar is the lowest bit: bars 0, 1, 5 and 6 bright give 1 + 2 + 32 + 64 = 99.
int NumberOfRow(const unsigned char* row, int width)
{
    if (width < kBars * kBarWidth) return -1;
    int number = 0;
    for (int bar = 0; bar < kBars; ++bar) {
        if (row[bar * kBarWidth + kBarWidth / 2] > 128) number |= 1 << bar;
    }
    return number;
}

}  // namespace

int NumberOf(const RecordedFrame& frame)
{
    return NumberOfRow(frame.row.data(), static_cast<int>(frame.row.size()));
}

std::map<std::int64_t, int> KeyFramesOf(const std::string& path)
{
    std::map<std::int64_t, int> keys;
    std::vector<std::int64_t> keyPackets;
    std::vector<int> intraNumbers;  // in the order shown, as the key packets come in the file
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return keys;
    // Takes ownership only once the open has succeeded: on failure libavformat has already freed
    // the context.
    InputPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0) return keys;
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return keys;
    const AVCodec* decoder = avcodec_find_decoder(raw->streams[index]->codecpar->codec_id);
    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(decoder));
    if (!decoder || !codec || avcodec_parameters_to_context(codec.get(), raw->streams[index]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        return keys;
    }
    PacketPtr packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    // Takes pictures until the decoder has no more to give for now. Running it after every packet
    // keeps the decoder ready to accept the next one.
    auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            // The middle row in grey, whatever the codec's layout: the bars are bright or dark.
            std::vector<unsigned char> samples(static_cast<size_t>(frame->width));
            SwsContext* grey = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                              frame->width, frame->height, AV_PIX_FMT_GRAY8, SWS_POINT, nullptr, nullptr, nullptr);
            if (grey) {
                std::vector<unsigned char> picture(static_cast<size_t>(frame->width) * frame->height);
                uint8_t* planes[4] = {picture.data(), nullptr, nullptr, nullptr};
                int strides[4] = {frame->width, 0, 0, 0};
                sws_scale(grey, frame->data, frame->linesize, 0, frame->height, planes, strides);
                sws_freeContext(grey);
                std::copy_n(picture.data() + static_cast<size_t>(frame->height / 2) * frame->width, frame->width, samples.begin());
            }
            if (frame->pict_type == AV_PICTURE_TYPE_I || frame->key_frame) intraNumbers.push_back(NumberOfRow(samples.data(), frame->width));
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            if (packet->flags & AV_PKT_FLAG_KEY) keyPackets.push_back(packet->dts);
            avcodec_send_packet(codec.get(), packet.get());
        }
        av_packet_unref(packet.get());
        drain();
    }
    // A null packet marks the end of the stream, so the decoder gives up the pictures it still
    // holds for reordering.
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    // Reordering moves pictures, never one intra picture past another: the n-th key packet holds
    // the n-th intra picture.
    if (intraNumbers.size() != keyPackets.size()) return keys;
    for (size_t i = 0; i < keyPackets.size(); ++i) keys[keyPackets[i]] = intraNumbers[i];
    return keys;
}

std::map<std::int64_t, int>::const_iterator ExpectedLanding(const std::map<std::int64_t, int>& keys, std::int64_t shown,
                                                            std::int64_t target)
{
    // The first key frame beyond the target, so the one before it is at or before the target. A
    // target below zero counts as the start.
    auto after = keys.upper_bound(std::max<std::int64_t>(target, 0));
    const auto before = after == keys.begin() ? keys.begin() : std::prev(after);
    // With keys at 0, 25 and 50 and picture 30 shown, target 60 lands on 50 and target 10 on 0.
    // Target 40 finds 25, which would go backwards, so the search below gives 50.
    if (target <= shown || before->first > shown) return before;
    return keys.upper_bound(shown);
}

std::string NumberedCaseName(const std::string& clip, const std::string& name)
{
    const std::string prefix = "numbered-", suffix = ".avi";
    std::string codec = clip;
    if (codec.rfind(prefix, 0) == 0) codec.erase(0, prefix.size());
    // The length test leaves a name that is nothing but the suffix as it is, so the codec part
    // does not become empty here.
    if (codec.size() > suffix.size() && codec.compare(codec.size() - suffix.size(), suffix.size(), suffix) == 0) {
        codec.erase(codec.size() - suffix.size());
    }
    return codec + "_" + name;
}
