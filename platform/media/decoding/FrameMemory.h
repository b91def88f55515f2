#pragma once
// Memory for one picture, handed out as a libavutil buffer: fresh zero pages from the system, so
// that no earlier content of the process can show through a picture a decoder leaves part of, and
// none of the clearing a C library allocation would need on top.

#include <cstddef>

extern "C" {
#include <libavutil/buffer.h>
}

// Row and plane alignment of pictures: what AVX2 code (the decoders', libswscale's, libjpeg-turbo's,
// the window's conversion) reads best, and more than any decoder asks.
constexpr int kPictureAlign = 64;

// At least `size` bytes, page aligned (past any SIMD row alignment); null when memory ran out.
AVBufferRef* NewFrameMemory(size_t size);
