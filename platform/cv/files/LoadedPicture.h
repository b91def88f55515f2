#pragma once
// The picture that cvLoadImage makes of a file, as far as it is known before decoding: how many
// samples a pixel gets from the colour flag, and how many bytes a row takes. Everything that sizes
// such a picture ahead (the check that it fits an IplImage, the memory made ready for its copies)
// sizes it here, so that it agrees with what cvCreateImage then allocates.

#include <cstdint>

// Samples per pixel for cvLoadImage's `iscolor`: 3 (blue, green, red) for colour, 1 for grey, and
// for a file loaded unchanged as many as the file has, which is at most 4: the bound is given, as
// the check of a declared size needs the largest picture the file may become.
int LoadedChannels(int iscolor);

// Whether `iscolor` keeps the file's own channels, so that LoadedChannels is only a bound.
bool KeepsTheFilesChannels(int iscolor);

// The bytes of one row of `width` pixels of `channels` 8-bit samples, padded to 4 bytes as
// cvCreateImage pads an IplImage's rows. Exact for any width below 2^61.
std::uint64_t PaddedRowBytes(std::uint64_t width, int channels);
