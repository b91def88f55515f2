#pragma once
// 4:2:0 planar YUV to 32-bit BGRX pixels at the picture's own size: the pass that puts every
// frame into a window's pixel buffer when the window shows the picture 1:1. libswscale's x86 code
// for it (SSSE3, 8 pixels a step) is a fifth of a player's CPU on MJPEG and a sixth on 4K H.264;
// this one takes 16 pixels a step with AVX2, and writes a picture too large for the caches past
// them, since the window system reads it from memory anyway.

#include <cstdint>

// How a frame's YUV maps to RGB.
struct YuvMatrix {
    bool bt709 = false;     // else BT.601
    bool fullRange = false; // else studio range (Y 16-235, chroma 16-240)
};

struct YuvPlanes {
    const uint8_t* data[3];  // Y, U, V
    int stride[3];
    int width;
    int height;
};

// True when this machine has the instructions the fast path needs (decided once).
bool YuvToBgrxAvailable();

// Writes `in` as BGRX (X is 255) into `out`, rows `outStride` bytes apart. Needs
// YuvToBgrxAvailable(); the result does not depend on the instructions used.
void YuvToBgrx(const YuvPlanes& in, YuvMatrix matrix, uint8_t* out, int outStride);

// The same pixels, one at a time: the reference the fast path is held to, and its tail.
void YuvToBgrxPortable(const YuvPlanes& in, YuvMatrix matrix, uint8_t* out, int outStride);
