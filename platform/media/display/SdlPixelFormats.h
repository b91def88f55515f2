#pragma once
// The frame layouts that travel between filters uncompressed are the ones the video window shows
// without conversion; one table says which, with the SDL texture format of each and how its
// planes are handed to SDL. (SubtypeOfPixelFormat and PixelFormatOfSubtype, declared in
// VideoSubtypes.h, read the same table.)

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SDL_Texture;

// True when the window can show `format`.
bool SdlCanShow(AVPixelFormat format);
// True for the YUV layouts (SDL converts them to RGB as it draws).
bool SdlIsYuv(AVPixelFormat format);
// The SDL texture format for `format`; SDL_PIXELFORMAT_UNKNOWN (0) when there is none.
std::uint32_t SdlPixelFormatOf(AVPixelFormat format);
// Copies the picture of `frame` (in `format`) into `texture`; SDL's result.
int SdlUpload(SDL_Texture* texture, AVPixelFormat format, const AVFrame* frame);
