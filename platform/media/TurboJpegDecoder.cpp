#include "platform/media/TurboJpegDecoder.h"

#include <turbojpeg.h>

namespace {

// Merged chroma upsampling and colour conversion (libjpeg-turbo's fastest path): each chroma sample
// covers its block, as in the YUV-to-RGB conversions of SDL and libswscale that it replaces.
// Damaged data is left to libavcodec, which conceals errors as the other decoders do.
constexpr int kFlags = TJFLAG_FASTUPSAMPLE | TJFLAG_STOPONWARNING;

}  // namespace

bool IsHuffmanCoded8BitJpeg(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    size_t at = 2;
    bool frameOk = false;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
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
        if (length < 2 || at + 2 + length > size) return false;
        if (marker == 0xDA) return frameOk;  // first scan: the frame header came before it
        if (marker == 0xD9) return false;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // A frame header. 0xC0-0xC2: Huffman baseline, extended, progressive; the others are
            // lossless, differential or arithmetic-coded. Then precision and component count.
            if (marker > 0xC2 || length < 8) return false;
            const uint8_t precision = data[at + 4];
            const uint8_t components = data[at + 9];
            if (precision != 8 || (components != 1 && components != 3)) return false;
            frameOk = true;
        }
        at += 2 + length;
    }
    return false;
}

TurboJpegDecoder::TurboJpegDecoder() : m_handle(tjInitDecompress()) {}

TurboJpegDecoder::~TurboJpegDecoder()
{
    if (m_handle) tjDestroy(m_handle);
}

bool TurboJpegDecoder::Writes(AVPixelFormat format) { return format == AV_PIX_FMT_BGRA || format == AV_PIX_FMT_YUV420P; }

FramePtr TurboJpegDecoder::Decode(const uint8_t* data, size_t size, AVPixelFormat format, int width, int height)
{
    if (!m_handle || !Writes(format) || size > static_cast<size_t>(static_cast<unsigned long>(-1)) ||
        !IsHuffmanCoded8BitJpeg(data, size)) {
        return nullptr;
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
