// make_photo WIDTH HEIGHT FILE: writes a deterministic JPEG photo of WIDTH x HEIGHT at quality 90,
// as a camera's looks to a decoder: colour fields at several scales with fine noise on top, detail
// everywhere. For pictures past what ImageMagick's Debian policy lets it hold in memory (100 MP:
// 800 MB of its 16-bit pixels, against 256 MiB), where it falls back to a disk cache that takes
// minutes and then runs out.

#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Uniform random colours on a grid `cell` pixels apart, smoothly interpolated over the picture.
cv::Mat Field(cv::Size size, int cell, cv::RNG& random)
{
    cv::Mat coarse(size.height / cell + 2, size.width / cell + 2, CV_8UC3);
    random.fill(coarse, cv::RNG::UNIFORM, 0, 256);
    cv::Mat field;
    cv::resize(coarse, field, size, 0, 0, cv::INTER_CUBIC);
    return field;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_photo WIDTH HEIGHT FILE.jpg\n");
        return 2;
    }
    const cv::Size size(std::atoi(argv[1]), std::atoi(argv[2]));
    if (size.width <= 0 || size.height <= 0) return 2;
    cv::RNG random(7);
    cv::Mat photo = Field(size, 400, random);
    cv::addWeighted(photo, 0.6, Field(size, 40, random), 0.4, 0, photo);
    // Fine noise a band of rows at a time: a 16-bit copy of the whole picture would double it.
    constexpr int kBand = 256;
    cv::Mat noise;
    for (int top = 0; top < size.height; top += kBand) {
        const cv::Rect band(0, top, size.width, std::min(kBand, size.height - top));
        noise.create(band.size(), CV_16SC3);
        random.fill(noise, cv::RNG::NORMAL, 0, 5);
        cv::Mat part = photo(band);
        cv::Mat sum;
        part.convertTo(sum, CV_16SC3);
        sum += noise;
        sum.convertTo(part, CV_8UC3);
    }
    // Full-resolution colour, as ImageMagick writes at quality 90 (the 24 MP photo of run.sh);
    // OpenCV 4.6's writer only subsamples.
    const std::unique_ptr<void, int (*)(tjhandle)> compressor(tjInitCompress(), tjDestroy);
    unsigned char* bytes = nullptr;
    unsigned long length = 0;
    if (!compressor || tjCompress2(compressor.get(), photo.data, size.width, static_cast<int>(photo.step), size.height,
                                   TJPF_BGR, &bytes, &length, TJSAMP_444, 90, 0) != 0) {
        return 1;
    }
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(bytes, tjFree);
    std::FILE* out = std::fopen(argv[3], "wb");
    const bool written = out && std::fwrite(bytes, 1, length, out) == length;
    return out && std::fclose(out) == 0 && written ? 0 : 1;
}
