#pragma once
// MJPEG frames decoded with libjpeg-turbo: about twice as fast as libavcodec's JPEG decoder, and it
// writes the window's own pixel layout directly (chroma upsampling and colour conversion in one
// SIMD pass). It takes only frames that it decodes as libavcodec does: 8-bit Huffman-coded
// baseline, extended or progressive JPEG, grey or YCbCr, of the stream's size. Everything else
// (lossless, 12-bit, arithmetic coding, CMYK or RGB, sampling TurboJPEG does not name, two
// interlaced fields in one packet, damaged data) is left to libavcodec. Frames without Huffman
// tables, common in MJPEG, are given the standard ones (the JPEG standard's Annex K).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/decoding/FramePool.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

class TurboJpegDecoder {
public:
    TurboJpegDecoder();
    ~TurboJpegDecoder();
    TurboJpegDecoder(const TurboJpegDecoder&) = delete;
    TurboJpegDecoder& operator=(const TurboJpegDecoder&) = delete;

    // The frame layouts Decode writes: BGRA (its fourth byte 255) and, for 4:2:0 frames, YUV420P.
    static bool Writes(AVPixelFormat format);
    // One JPEG frame as a new frame of `format`, `width` x `height`, full range; null when the frame
    // is not one this decoder takes or could not be decoded cleanly.
    FramePtr Decode(const uint8_t* data, size_t size, AVPixelFormat format, int width, int height);

private:
    void* m_handle;  // tjhandle; null when libjpeg-turbo could not start, and nothing is taken
    FramePool m_pool;
    std::vector<uint8_t> m_withTables;  // a frame given the standard tables; kept to reuse its memory
};

// What the markers before the first scan of a JPEG frame say.
struct JpegFrameKind {
    // An 8-bit Huffman-coded (baseline, extended or progressive) frame of 1 or 3 components: the
    // kinds libjpeg-turbo decodes as libavcodec does.
    bool huffmanCoded8Bit = false;
    bool hasHuffmanTables = false;
};
JpegFrameKind InspectJpeg(const uint8_t* data, size_t size);
