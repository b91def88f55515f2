#pragma once
// The functions that the image-codec module exports, shared by the module and the program that
// loads it. Each name carries the version of the function's contract, so that a module of another
// build with a different contract is not called.

#include <cstddef>

#include <opencv2/core/core_c.h>

constexpr const char* kCodecsModuleEntry = "morvane_decode_image_v1";
constexpr const char* kCodecsModuleEncodeEntry = "morvane_encode_image_v1";

extern "C" IplImage* morvane_decode_image_v1(const char* path, int iscolor);

// Takes the encoded bytes; returns 0, or the errno value that stopped it from keeping them.
using EncodedBytesSink = int (*)(void* context, const unsigned char* bytes, std::size_t size);

// The module's answers besides a sink's errno value.
constexpr int kEncodeDone = 0;
constexpr int kEncodeFailed = -1;

// Encodes `image` in the format of `extension` (".png", ".jpg", ...; lower case) and hands the
// bytes to `sink`. Returns kEncodeDone, kEncodeFailed when the codec cannot encode the picture, or
// the sink's errno value. Never throws.
extern "C" int morvane_encode_image_v1(const IplImage* image, const char* extension, EncodedBytesSink sink,
                                       void* context);
