#pragma once
// Small IplImage fixtures: owned images with a deterministic pattern, and their comparison.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <opencv2/core/core_c.h>

struct IplImageDeleter {
    void operator()(IplImage* image) const { cvReleaseImage(&image); }
};
using ImagePtr = std::unique_ptr<IplImage, IplImageDeleter>;

// A width x height image of `channels` 8-bit samples, rows padded by cvCreateImage, every byte
// (alignment bytes included) filled from a fixed seed.
inline ImagePtr RandomImage(int width, int height, int channels = 3, unsigned seed = 1)
{
    ImagePtr image(cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, channels));
    std::mt19937 random(seed);
    for (int i = 0; i < image->imageSize; ++i) image->imageData[i] = static_cast<char>(random());
    return image;
}

inline std::uint8_t* Row(const IplImage* image, int row)
{
    return reinterpret_cast<std::uint8_t*>(image->imageData) + row * image->widthStep;
}

// Every byte of the image's buffer, alignment bytes included.
inline std::vector<std::uint8_t> Bytes(const IplImage* image)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(image->imageData);
    return {data, data + image->imageSize};
}
