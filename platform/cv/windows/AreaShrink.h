#pragma once
// A picture shrunk for the screen by averaging, a band of rows at a time: each screen pixel is the
// mean of the picture pixels under it, partly covered ones weighed by the part covered. Nothing the
// size of the picture is made on the way: the rows under one screen row are summed into a single
// row of sums, which is then averaged across into the screen's row. A 24-megapixel photo shown on
// a laptop's screen takes no more memory than the screen's copy and one row of the photo.

#include <cstddef>
#include <cstdint>

struct PictureRows {
    const std::uint8_t* data;  // the first sample of the first row
    std::size_t stride;        // bytes from one row to the next
    int width, height;         // in pixels
    int channels;              // 3 (blue, green, red) or 1 (grey)
};

// Shrinks `from` to `width` x `height` pixels (each at most `from`'s, at least 1) into `into`:
// rows of `width` 32-bit blue, green, red, 0xff pixels, `intoStride` bytes apart (the layout of a
// QImage::Format_RGB32). A grey picture comes out grey. Throws a std::exception when there is no
// memory for the rows of sums (one for each thread at work).
void ShrinkByAveraging(const PictureRows& from, int width, int height, std::uint8_t* into, std::size_t intoStride);
