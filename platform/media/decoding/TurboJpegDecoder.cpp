#include "platform/media/decoding/TurboJpegDecoder.h"

#include <turbojpeg.h>

#include <iterator>

namespace {

// The JPEG standard's typical Huffman tables (Annex K.3), as one DHT segment: what an MJPEG frame
// without tables of its own is coded with. libjpeg-turbo would otherwise decode such a frame with
// whatever tables the previous frame brought.
constexpr uint8_t kStandardHuffmanTables[] = {
    0xFF, 0xC4, 0x01, 0xA2,
    // DC, table 0 (luminance): code counts by length 1..16, then the values.
    0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    // DC, table 1 (chrominance)
    0x01, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    // AC, table 0 (luminance)
    0x10, 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D,
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
    0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA,
    // AC, table 1 (chrominance)
    0x11, 0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77,
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0,
    0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26,
    0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5,
    0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,
    0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA,
};
// The segment's length field counts everything after the marker: 4 tables of 1 + 16 + 12 or 162 bytes.
static_assert(sizeof(kStandardHuffmanTables) == 2 + 0x1A2);

// Merged chroma upsampling and colour conversion (libjpeg-turbo's fastest path): each chroma sample
// covers its block, as in the YUV-to-RGB conversions of SDL and libswscale that it replaces. The
// fast IDCT, as GStreamer's JPEG decoder uses by default: about 5% faster, and its error is far
// below what MJPEG's quantisation leaves (the tests compare with libavcodec's pictures).
// Damaged data is left to libavcodec, which conceals errors as the other decoders do.
constexpr int kFlags = TJFLAG_FASTUPSAMPLE | TJFLAG_FASTDCT | TJFLAG_STOPONWARNING;

}  // namespace

JpegFrameKind InspectJpeg(const uint8_t* data, size_t size)
{
    JpegFrameKind kind;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return kind;
    size_t at = 2;
    bool frameOk = false;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return kind;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length field
            at += 2;
            continue;
        }
        const size_t length = static_cast<size_t>(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) return kind;
        if (marker == 0xDA) {  // the first scan: the frame header came before it
            kind.huffmanCoded8Bit = frameOk;
            return kind;
        }
        if (marker == 0xD9) return kind;
        if (marker == 0xC4) kind.hasHuffmanTables = true;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // A frame header. 0xC0-0xC2: Huffman baseline, extended, progressive; the others are
            // lossless, differential or arithmetic-coded. Then precision and component count.
            if (marker > 0xC2 || length < 8) return kind;
            const uint8_t precision = data[at + 4];
            const uint8_t components = data[at + 9];
            if (precision != 8 || (components != 1 && components != 3)) return kind;
            frameOk = true;
        }
        at += 2 + length;
    }
    return kind;
}

TurboJpegDecoder::TurboJpegDecoder() : m_handle(tjInitDecompress()) {}

TurboJpegDecoder::~TurboJpegDecoder()
{
    if (m_handle) tjDestroy(m_handle);
}

bool TurboJpegDecoder::Writes(AVPixelFormat format) { return format == AV_PIX_FMT_BGRA || format == AV_PIX_FMT_YUV420P; }

FramePtr TurboJpegDecoder::Decode(const uint8_t* data, size_t size, AVPixelFormat format, int width, int height)
{
    if (!m_handle || !Writes(format) || size > static_cast<size_t>(static_cast<unsigned long>(-1)) - sizeof(kStandardHuffmanTables)) {
        return nullptr;
    }
    const JpegFrameKind kind = InspectJpeg(data, size);
    if (!kind.huffmanCoded8Bit) return nullptr;
    if (!kind.hasHuffmanTables) {
        m_withTables.assign(data, data + 2);
        m_withTables.insert(m_withTables.end(), std::begin(kStandardHuffmanTables), std::end(kStandardHuffmanTables));
        m_withTables.insert(m_withTables.end(), data + 2, data + size);
        data = m_withTables.data();
        size = m_withTables.size();
    }
    int jpegWidth = 0, jpegHeight = 0, sampling = -1, colorspace = -1;
    if (tjDecompressHeader3(m_handle, data, size, &jpegWidth, &jpegHeight, &sampling, &colorspace) != 0) return nullptr;
    if (jpegWidth != width || jpegHeight != height || sampling < 0) return nullptr;
    if (colorspace != TJCS_YCbCr && colorspace != TJCS_GRAY) return nullptr;
    if (format == AV_PIX_FMT_YUV420P && sampling != TJSAMP_420) return nullptr;

    FramePtr frame = m_pool.Get(format, width, height);
    if (!frame) return nullptr;
    int result = -1;
    if (format == AV_PIX_FMT_BGRA) {
        result = tjDecompress2(m_handle, data, size, frame->data[0], width, frame->linesize[0], height, TJPF_BGRX, kFlags);
    } else {
        unsigned char* planes[3] = {frame->data[0], frame->data[1], frame->data[2]};
        int strides[3] = {frame->linesize[0], frame->linesize[1], frame->linesize[2]};
        result = tjDecompressToYUVPlanes(m_handle, data, size, planes, width, strides, height, kFlags);
    }
    if (result != 0) return nullptr;
    frame->color_range = AVCOL_RANGE_JPEG;
    frame->colorspace = AVCOL_SPC_BT470BG;
    return frame;
}
