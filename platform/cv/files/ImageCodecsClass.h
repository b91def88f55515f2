#pragma once
// The image codecs as a class of the COM runtime. The module morvane-codecs.so registers it when
// the runtime loads the module, an in-process server as the media module is; the program creates
// it through the runtime. Shared by the module and the program. The interface's id changes with
// its contract, so that a module of another build with another contract is not called.

#include <cstddef>

#include <opencv2/core/core_c.h>

#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_ImageCodecs = {0x5d2a7c41, 0x3b1e, 0x4f6a, {0x9c, 0x2d, 0x71, 0x0e, 0x4b, 0x8a, 0x53, 0x10}};
inline constexpr IID IID_IImageCodecs = {0x5d2a7c42, 0x3b1e, 0x4f6a, {0x9c, 0x2d, 0x71, 0x0e, 0x4b, 0x8a, 0x53, 0x11}};

// Takes the encoded bytes; returns 0, or the errno value that stopped it from keeping them.
using EncodedBytesSink = int (*)(void* context, const unsigned char* bytes, std::size_t size);

// The encoder's answers besides a sink's errno value.
constexpr int kEncodeDone = 0;
constexpr int kEncodeFailed = -1;

struct IImageCodecs : IUnknown {
    // Decodes the file at `path` as cv::imread does with the flags that cvLoadImage's `iscolor`
    // selects. Returns a new image made by cvCreateImage, or null. Never throws.
    virtual IplImage* Decode(const char* path, int iscolor) = 0;
    // Encodes `image` in the format of `extension` (".png", ".jpg", ...; lower case) and hands the
    // bytes to `sink`. Returns kEncodeDone, kEncodeFailed when the codec cannot encode the
    // picture, or the sink's errno value. Never throws.
    virtual int Encode(const IplImage* image, const char* extension, EncodedBytesSink sink, void* context) = 0;

protected:
    ~IImageCodecs() = default;
};
