#pragma once
// The system's own pixel operations. Both change an 8-bit IplImage in place, walk it through
// PixelIterator, never touch the alignment bytes at the ends of rows, and neither show nor release
// the image.

#include <opencv2/core/types_c.h>

// Turns white every pixel whose green sample is strictly larger than both its blue and its red
// sample. The image must hold 3 samples per pixel; an image of another layout, or without pixels,
// is left unchanged.
void WhitenGreenDominant(IplImage* image);

// Replaces every sample off the image's border by |(c0 + c1) - (p0 + p1)| mod 256, where c1 is the
// sample, c0 the byte before it in its row, and p0, p1 the same two bytes in the row above, all as
// the image held them before the call (read from a snapshot). Images narrower or lower than 3
// pixels keep every sample they can keep: 1 or 2 rows, or 1 column, leave the image unchanged.
// When the snapshot cannot be made the image is left unchanged. Never throws.
void ComputeEdgeMap(IplImage* image);
