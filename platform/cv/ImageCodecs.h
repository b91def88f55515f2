#pragma once
// cvLoadImage's decoders live in a module of the program's own, morvane-codecs.so, loaded when
// first needed or on a thread of its own once the dialog is up. Linked into the program, OpenCV's
// image-codec library (and through it GDAL with about 110 more libraries) would be loaded and
// initialised before main: about 0.17 s on a 2-core machine, as long as a bare Qt dialog takes to
// appear.
//
// The program looks for the module next to itself, then in MORVANE_CODECS_DIR relative to itself
// (where the install rules put it). A module that cannot be found or loaded gives no decoder: no
// image loads, and each open of one fails cleanly.

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core/core_c.h>

// Decodes the file at `path` as cv::imread does with the flags that cvLoadImage's `iscolor`
// selects. Returns a new image made by cvCreateImage, or null. Never throws.
using DecodeImageFn = IplImage* (*)(const char* path, int iscolor);

// Encodes a picture in the format of a lower-case extension and hands the bytes to a sink; see
// morvane_encode_image_v1 in CodecsModuleEntry.h.
using EncodeImageFn = int (*)(const IplImage* image, const char* extension,
                              int (*sink)(void* context, const unsigned char* bytes, std::size_t size), void* context);

// One module, loaded at most once: concurrent callers wait for the one load.
class ImageCodecsModule {
public:
    // The places to try, in order.
    explicit ImageCodecsModule(std::vector<std::string> candidates);
    // Waits for a load that StartLoading began.
    ~ImageCodecsModule();

    ImageCodecsModule(const ImageCodecsModule&) = delete;
    ImageCodecsModule& operator=(const ImageCodecsModule&) = delete;

    // Loads the module unless that was done before; null when it cannot be loaded.
    DecodeImageFn Decoder();
    // The same module's encoder; null when it cannot be loaded.
    EncodeImageFn Encoder();
    // Begins the load on a thread of its own and returns at once.
    void StartLoading();

private:
    void Load();

    std::vector<std::string> m_candidates;
    std::once_flag m_loaded;
    DecodeImageFn m_decoder = nullptr;
    EncodeImageFn m_encoder = nullptr;
    std::once_flag m_started;
    std::thread m_loader;
};

// The program's module.
DecodeImageFn ImageDecoder();
EncodeImageFn ImageEncoder();

// Begins loading the program's module on a thread of its own and returns at once, so that the
// first image opens as fast as when the decoders were linked in. Loading holds the dynamic loader's
// lock throughout: a program calls this once its event loop runs, not while the libraries that
// show its first window are still loading.
void StartLoadingImageDecoder();

// Test programs, which are not installed next to the module, name the one to load. Call before the
// program's module is first used.
void UseImageCodecsModule(const std::string& path);
