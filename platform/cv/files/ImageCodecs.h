#pragma once
// cvLoadImage's decoders, and the encoders that saving uses, live in a module of the program's
// own, morvane-codecs.so: an in-process server of the COM runtime (platform/com), as the media
// module is, which serves the image codecs' class (ImageCodecsClass.h). The runtime loads it when
// the class is first created, or in the background when the program asks. Linked into the program,
// OpenCV's image-codec library (and through it GDAL with about 110 more libraries) would be loaded
// and initialised before main: about 0.17 s on a 2-core machine, as long as a bare Qt dialog takes
// to appear.
//
// The program looks for the module next to itself, then in MORVANE_CODECS_DIR relative to itself
// (where the install rules put it). A module that cannot be found or loaded, or that serves
// another contract, gives no decoder: no image loads, and each open of one fails cleanly.

#include <cstddef>
#include <string>

#include <opencv2/core/core_c.h>

#include "platform/cv/files/ImageCodecsClass.h"

// Decodes the file at `path` as cv::imread does with the flags that cvLoadImage's `iscolor`
// selects. Returns a new image made by cvCreateImage, or null. Never throws.
using DecodeImageFn = IplImage* (*)(const char* path, int iscolor);

// Encodes a picture in the format of a lower-case extension and hands the bytes to a sink; see
// IImageCodecs::Encode.
using EncodeImageFn = int (*)(const IplImage* image, const char* extension, EncodedBytesSink sink, void* context);

// Makes the module known to the COM runtime as the server of the image codecs' class (once). A
// program that wants the module loaded before the first image opens then calls
// CoStartLoadingInprocServers (platform/com/ComRuntime.h), once its event loop runs.
void RegisterImageCodecsServer();

// The program's codecs, created once through the runtime (loading the module unless that was done)
// and kept for the life of the process; null when the module cannot serve them. Callers on any
// thread meet the one creation.
DecodeImageFn ImageDecoder();
EncodeImageFn ImageEncoder();

// Test programs, which are not installed next to the module, name the one to load. Call before the
// server is registered.
void UseImageCodecsModule(const std::string& path);
