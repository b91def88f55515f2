// The libjpeg-turbo MJPEG decoder against libavcodec's JPEG decoder on the same frames: the pictures
// agree (by PSNR: the two IDCTs and upsamplings differ, so bytes do not), and every kind of frame it
// must leave to libavcodec is declined. Frames are made here with TurboJPEG's own encoder (every
// sampling, progressive) and libavcodec's (lossless), then altered where no encoder makes the kind.

#include "platform/media/decoding/TurboJpegDecoder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "support/LibavHandles.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// A picture with smooth ramps, hard edges and saturated colours: what JPEG finds both easy and hard.
Bytes Pattern(int width, int height)
{
    Bytes bgrx(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgrx[(static_cast<size_t>(y) * width + x) * 4];
            const bool square = ((x / 12) + (y / 12)) % 2 == 0;
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(square ? 220 : 30);
            p[2] = static_cast<uint8_t>(y * 255 / height);
            p[3] = 255;
        }
    }
    return bgrx;
}

Bytes TurboEncode(int sampling, int flags = 0, int width = kWidth, int height = kHeight)
{
    const Bytes picture = Pattern(width, height);
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(encoder, picture.data(), width, 0, height, TJPF_BGRX, &jpeg, &size, sampling, 90, flags);
    Bytes out;
    if (result == 0) out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return out;
}

struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

// One lossless JPEG frame (SOF3) from libavcodec's encoder.
Bytes LosslessJpeg()
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_LJPEG);
    if (!codec) return {};
    CodecContextPtr c(avcodec_alloc_context3(codec));
    c->width = kWidth;
    c->height = kHeight;
    c->pix_fmt = AV_PIX_FMT_BGRA;
    c->time_base = AVRational{1, 25};
    if (avcodec_open2(c.get(), codec, nullptr) < 0) return {};
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_BGRA;
    frame->width = kWidth;
    frame->height = kHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return {};
    const Bytes picture = Pattern(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) std::copy_n(&picture[y * kWidth * 4], kWidth * 4, frame->data[0] + y * frame->linesize[0]);
    PacketPtr packet(av_packet_alloc());
    if (avcodec_send_frame(c.get(), frame.get()) < 0 || avcodec_receive_packet(c.get(), packet.get()) < 0) return {};
    return Bytes(packet->data, packet->data + packet->size);
}

// libavcodec's picture of a JPEG frame, in `format` (BGRA through libswscale); null when it cannot.
FramePtr LibavcodecDecode(const Bytes& jpeg, AVPixelFormat format)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    CodecContextPtr c(avcodec_alloc_context3(codec));
    if (avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
    PacketPtr packet(av_packet_alloc());
    if (av_new_packet(packet.get(), static_cast<int>(jpeg.size())) < 0) return nullptr;
    std::copy(jpeg.begin(), jpeg.end(), packet->data);
    FramePtr decoded(av_frame_alloc());
    if (avcodec_send_packet(c.get(), packet.get()) < 0 || avcodec_receive_frame(c.get(), decoded.get()) < 0) return nullptr;
    if (decoded->format == AV_PIX_FMT_YUVJ420P && format == AV_PIX_FMT_YUV420P) return decoded;
    FramePtr out(av_frame_alloc());
    out->format = format;
    out->width = decoded->width;
    out->height = decoded->height;
    if (av_frame_get_buffer(out.get(), 0) < 0) return nullptr;
    SwsContext* scaler = sws_getContext(decoded->width, decoded->height, static_cast<AVPixelFormat>(decoded->format), out->width,
                                        out->height, format, SWS_POINT, nullptr, nullptr, nullptr);
    const int rows = scaler ? sws_scale(scaler, decoded->data, decoded->linesize, 0, decoded->height, out->data, out->linesize) : 0;
    sws_freeContext(scaler);
    return rows == out->height ? std::move(out) : nullptr;
}

// PSNR over one plane's `width` bytes per row (every fourth skipped when `skipFourth`: BGRA's X).
double Psnr(const AVFrame& a, const AVFrame& b, int plane, int width, int height, bool skipFourth)
{
    double squares = 0;
    long count = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* ra = a.data[plane] + y * a.linesize[plane];
        const uint8_t* rb = b.data[plane] + y * b.linesize[plane];
        for (int x = 0; x < width; ++x) {
            if (skipFourth && x % 4 == 3) continue;
            const double d = static_cast<double>(ra[x]) - rb[x];
            squares += d * d;
            ++count;
        }
    }
    if (squares == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * count / squares);
}

// The frame without its Huffman tables, as MJPEG cameras write it.
Bytes WithoutHuffmanTables(const Bytes& jpeg)
{
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at + 1] != 0xDA) {
        const size_t length = static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] != 0xC4) out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + 2 + length);
        at += 2 + length;
    }
    out.insert(out.end(), jpeg.begin() + at, jpeg.end());
    return out;
}

size_t FindMarker(const Bytes& jpeg, uint8_t marker)
{
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
    }
    return jpeg.size();
}

struct AgreeCase {
    const char* name;
    Bytes jpeg;
    AVPixelFormat format;
    double minPsnr;
};

TEST(TurboJpegDecoder, PicturesAgreeWithLibavcodec)
{
    // Bounds a few dB under what this machine measured: a wrong matrix, range or table costs 15+.
    const AgreeCase cases[] = {
        {"4:2:0 to RGB32", TurboEncode(TJSAMP_420), AV_PIX_FMT_BGRA, 40},
        {"4:2:0 to IYUV", TurboEncode(TJSAMP_420), AV_PIX_FMT_YUV420P, 45},
        {"4:2:2 to RGB32", TurboEncode(TJSAMP_422), AV_PIX_FMT_BGRA, 40},
        {"4:4:4 to RGB32", TurboEncode(TJSAMP_444), AV_PIX_FMT_BGRA, 40},
        // libswscale and libjpeg-turbo bring vertically halved chroma up in different ways.
        {"4:4:0 to RGB32", TurboEncode(TJSAMP_440), AV_PIX_FMT_BGRA, 32},
        {"4:1:1 to RGB32", TurboEncode(TJSAMP_411), AV_PIX_FMT_BGRA, 40},
        {"grey to RGB32", TurboEncode(TJSAMP_GRAY), AV_PIX_FMT_BGRA, 45},
        {"progressive", TurboEncode(TJSAMP_420, TJFLAG_PROGRESSIVE), AV_PIX_FMT_BGRA, 40},
        {"no Huffman tables", WithoutHuffmanTables(TurboEncode(TJSAMP_420)), AV_PIX_FMT_BGRA, 40},
        {"no Huffman tables to IYUV", WithoutHuffmanTables(TurboEncode(TJSAMP_420)), AV_PIX_FMT_YUV420P, 45},
    };
    TurboJpegDecoder decoder;
    for (const AgreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.jpeg.empty());
        FramePtr ours = decoder.Decode(c.jpeg.data(), c.jpeg.size(), c.format, kWidth, kHeight);
        FramePtr theirs = LibavcodecDecode(c.jpeg, c.format);
        ASSERT_TRUE(ours);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(ours->format, c.format);
        EXPECT_EQ(ours->color_range, AVCOL_RANGE_JPEG);
        if (c.format == AV_PIX_FMT_BGRA) {
            EXPECT_GE(Psnr(*ours, *theirs, 0, kWidth * 4, kHeight, true), c.minPsnr);
            EXPECT_EQ(ours->data[0][3], 255);  // opaque
        } else {
            EXPECT_GE(Psnr(*ours, *theirs, 0, kWidth, kHeight, false), c.minPsnr);
            EXPECT_GE(Psnr(*ours, *theirs, 1, kWidth / 2, kHeight / 2, false), c.minPsnr);
            EXPECT_GE(Psnr(*ours, *theirs, 2, kWidth / 2, kHeight / 2, false), c.minPsnr);
        }
    }
}

// The tables missing from a frame are the standard ones (TurboJPEG's encoder codes with them), not
// those of the frame before: a progressive frame brings tables of its own first.
TEST(TurboJpegDecoder, AFrameWithoutHuffmanTablesDecodesAsWithThem)
{
    const Bytes with = TurboEncode(TJSAMP_420);
    const Bytes without = WithoutHuffmanTables(with);
    const Bytes ownTables = TurboEncode(TJSAMP_444, TJFLAG_PROGRESSIVE);
    ASSERT_LT(without.size(), with.size());
    TurboJpegDecoder decoder;
    FramePtr a = decoder.Decode(with.data(), with.size(), AV_PIX_FMT_BGRA, kWidth, kHeight);
    ASSERT_TRUE(decoder.Decode(ownTables.data(), ownTables.size(), AV_PIX_FMT_BGRA, kWidth, kHeight));
    FramePtr b = decoder.Decode(without.data(), without.size(), AV_PIX_FMT_BGRA, kWidth, kHeight);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Psnr(*a, *b, 0, kWidth * 4, kHeight, true), 99);
    const JpegFrameKind kind = InspectJpeg(without.data(), without.size());
    EXPECT_TRUE(kind.huffmanCoded8Bit);
    EXPECT_FALSE(kind.hasHuffmanTables);
}

struct DeclineCase {
    const char* name;
    Bytes jpeg;
    AVPixelFormat format;
    int width;
    int height;
};

Bytes Altered(Bytes jpeg, uint8_t marker, size_t offset, uint8_t value)
{
    const size_t at = FindMarker(jpeg, marker);
    if (at + offset < jpeg.size()) jpeg[at + offset] = value;
    return jpeg;
}

Bytes Cut(Bytes jpeg, double part)
{
    jpeg.resize(static_cast<size_t>(jpeg.size() * part));
    return jpeg;
}

// What libavcodec must decode instead: the decoder gives no frame, so the caller hands the packet on.
TEST(TurboJpegDecoder, DeclinesWhatItDoesNotDecodeAsLibavcodecDoes)
{
    const Bytes baseline = TurboEncode(TJSAMP_420);
    const Bytes full = TurboEncode(TJSAMP_444);
    // SOF0 layout from its marker: FF C0, length (2), precision, height (2), width (2), count, then
    // per component id and sampling.
    const DeclineCase cases[] = {
        {"lossless (SOF3)", LosslessJpeg(), AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"12-bit", Altered(baseline, 0xC0, 4, 12), AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"arithmetic coding (SOF9)", Altered(baseline, 0xC0, 1, 0xC9), AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"odd sampling (luma 3x1)", Altered(full, 0xC0, 11, 0x31), AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"4:4:4 into IYUV", full, AV_PIX_FMT_YUV420P, kWidth, kHeight},
        {"another size than the stream's", baseline, AV_PIX_FMT_BGRA, kWidth, kHeight * 2},
        {"an interlaced field's height", TurboEncode(TJSAMP_420, 0, kWidth, kHeight / 2), AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"a layout it does not write", baseline, AV_PIX_FMT_NV12, kWidth, kHeight},
        {"cut in the scan", Cut(baseline, 0.6), AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"cut in the headers", Cut(baseline, 0.1), AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"no frame header before the scan", Altered(baseline, 0xC0, 1, 0xE5), AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"not a JPEG", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, AV_PIX_FMT_BGRA, kWidth, kHeight},
        {"empty", Bytes{}, AV_PIX_FMT_BGRA, kWidth, kHeight},
    };
    TurboJpegDecoder decoder;
    for (const DeclineCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.jpeg.empty() && std::string(c.name) != "empty") {
            ADD_FAILURE() << "no frame was made";
            continue;
        }
        EXPECT_FALSE(decoder.Decode(c.jpeg.data(), c.jpeg.size(), c.format, c.width, c.height));
    }
    // ...and it still decodes the next good frame.
    EXPECT_TRUE(decoder.Decode(baseline.data(), baseline.size(), AV_PIX_FMT_BGRA, kWidth, kHeight));
}

TEST(TurboJpegDecoder, HeaderCheckNamesTheFramesItTakes)
{
    const Bytes baseline = TurboEncode(TJSAMP_420);
    EXPECT_TRUE(InspectJpeg(baseline.data(), baseline.size()).huffmanCoded8Bit);
    EXPECT_TRUE(InspectJpeg(baseline.data(), baseline.size()).hasHuffmanTables);
    const Bytes progressive = TurboEncode(TJSAMP_420, TJFLAG_PROGRESSIVE);
    EXPECT_TRUE(InspectJpeg(progressive.data(), progressive.size()).huffmanCoded8Bit);
    const Bytes lossless = LosslessJpeg();
    EXPECT_FALSE(InspectJpeg(lossless.data(), lossless.size()).huffmanCoded8Bit);
    // A length that runs past the end of the data.
    const Bytes overlong = Altered(baseline, 0xDB, 2, 0xFF);
    EXPECT_FALSE(InspectJpeg(overlong.data(), overlong.size()).huffmanCoded8Bit);
}

}  // namespace
