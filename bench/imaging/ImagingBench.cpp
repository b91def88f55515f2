// Speed of the pixel operations and the erosion on full-HD and 4K colour images, against memcpy of
// the same bytes (the physical anchor) and against the composition of OpenCV calls that a user
// would otherwise write for the same bytes. Prints bytes per second and, at the end, every time as
// a multiple of memcpy's and the speed-up over OpenCV, with the targets.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <opencv2/imgproc/imgproc_c.h>

#include "imaging/PixelOps.h"
#include "platform/cv/memory/ImageMemory.h"

namespace {

struct Size {
    const char* name;
    int width, height;
};
constexpr int kRepetitions = 7;
const Size kSizes[] = {{"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};

IplImage* RandomImage(int width, int height)
{
    IplImage* image = cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, 3);
    std::mt19937 random(42);
    for (int i = 0; i < image->imageSize; i += 4) {
        const std::uint32_t bits = random();
        std::memcpy(image->imageData + i, &bits, std::min(4, image->imageSize - i));
    }
    return image;
}

// Every pixel whose green is above both others becomes white: split, max, compare, merge, or.
void WhitenWithOpenCv(IplImage* image)
{
    cv::Mat pixels = cv::cvarrToMat(image);
    cv::Mat channels[3];
    cv::split(pixels, channels);
    cv::Mat larger, mask;
    cv::max(channels[0], channels[2], larger);
    cv::compare(channels[1], larger, mask, cv::CMP_GT);
    cv::Mat mask3;
    cv::merge(std::vector<cv::Mat>{mask, mask, mask}, mask3);
    cv::bitwise_or(pixels, mask3, pixels);
}

// The edge map on the image seen as one channel of bytes: 16-bit sums of each byte and the one
// before it, in this row and the row above, their absolute difference, its low 8 bits.
void EdgeMapWithOpenCv(IplImage* image)
{
    const int channels = image->nChannels;
    cv::Mat bytes(image->height, image->width * channels, CV_8UC1, image->imageData, image->widthStep);
    const int columns = channels * (image->width - 2);
    const int rows = image->height - 2;
    const cv::Rect cur(channels, 1, columns, rows);
    const cv::Rect before(channels - 1, 1, columns, rows);
    cv::Mat now, above, diff, low;
    cv::add(bytes(cur), bytes(before), now, cv::noArray(), CV_16U);
    cv::add(bytes(cur - cv::Point(0, 1)), bytes(before - cv::Point(0, 1)), above, cv::noArray(), CV_16U);
    cv::absdiff(now, above, diff);
    cv::bitwise_and(diff, cv::Scalar(0xFF), low);
    low.convertTo(bytes(cur), CV_8U);
}

void ErodeTwice(IplImage* image)
{
    cvErode(image, image, nullptr, 2);
}

// The OpenCV compositions stand in for the system's operations only if they give the same bytes.
bool SameBytes(void (*ours)(IplImage*), void (*theirs)(IplImage*))
{
    IplImage* a = RandomImage(641, 37);
    IplImage* b = cvCloneImage(a);
    ours(a);
    theirs(b);
    const bool same = std::memcmp(a->imageData, b->imageData, a->imageSize) == 0;
    cvReleaseImage(&a);
    cvReleaseImage(&b);
    return same;
}

void RunInPlace(benchmark::State& state, void (*operation)(IplImage*), const Size& size)
{
    IplImage* image = RandomImage(size.width, size.height);
    for (auto _ : state) {
        operation(image);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image->imageSize));
    cvReleaseImage(&image);
}

void Memcpy(benchmark::State& state, const Size& size)
{
    IplImage* from = RandomImage(size.width, size.height);
    IplImage* to = cvCloneImage(from);
    for (auto _ : state) {
        std::memcpy(to->imageData, from->imageData, from->imageSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from->imageSize));
    cvReleaseImage(&from);
    cvReleaseImage(&to);
}

struct Operation {
    const char* name;
    void (*run)(IplImage*);
};
const Operation kOperations[] = {
    {"WhitenGreenDominant", WhitenGreenDominant},
    {"OpenCV whitening", WhitenWithOpenCv},
    {"ComputeEdgeMap", ComputeEdgeMap},
    {"OpenCV edge map", EdgeMapWithOpenCv},
    {"cvErode x2", ErodeTwice},
};

constexpr int kRounds = 15;
constexpr int kCallsPerRound = 5;

double Elapsed(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) {
        work();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PairedRatio(void (*operation)(IplImage*), const Size& size)
{
    IplImage* image = RandomImage(size.width, size.height);
    IplImage* copy = cvCloneImage(image);
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const double copying = Elapsed([&] { std::memcpy(copy->imageData, image->imageData, image->imageSize); });
        ratios.push_back(Elapsed([&] { operation(image); }) / copying);
    }
    cvReleaseImage(&image);
    cvReleaseImage(&copy);
    std::nth_element(ratios.begin(), ratios.begin() + kRounds / 2, ratios.end());
    return ratios[kRounds / 2];
}

// Time as a multiple of memcpy's, measured in alternating rounds: memory bandwidth on a shared
// machine drifts between one benchmark and the next, so each round times memcpy right before
// the operation and the median of the rounds' ratios is reported.
void PrintRatios()
{
    for (const Size& size : kSizes) {
        std::printf("\n%s, time as a multiple of memcpy of the same bytes (median of %d paired rounds):\n",
                    size.name, kRounds);
        std::map<std::string, double> ratio;
        for (const Operation& op : kOperations) {
            ratio[op.name] = PairedRatio(op.run, size);
            std::printf("  %-22s %6.2fx\n", op.name, ratio[op.name]);
        }
        const double whiten = ratio["WhitenGreenDominant"], edges = ratio["ComputeEdgeMap"];
        const double whitenCv = ratio["OpenCV whitening"], edgesCv = ratio["OpenCV edge map"];
        std::printf("  speed-up over OpenCV: whitening %.1fx, edge map %.1fx\n", whitenCv / whiten, edgesCv / edges);
        if (size.width == 3840) {
            std::printf("  targets: whitening <= 1.0x memcpy: %s; edge map <= 2.5x memcpy: %s; "
                        "each >= 3x faster than OpenCV: %s\n",
                        whiten <= 1.0 ? "met" : "MISSED", edges <= 2.5 ? "met" : "MISSED",
                        (whitenCv / whiten >= 3 && edgesCv / edges >= 3) ? "met" : "MISSED");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program does at start; without it every image allocation pays its page faults anew.
    if (!(argc > 1 && std::string(argv[1]) == "--default-malloc")) {
        KeepImageMemoryForReuse();
    } else {
        --argc;
        ++argv;
    }
    if (!SameBytes(WhitenGreenDominant, WhitenWithOpenCv) || !SameBytes(ComputeEdgeMap, EdgeMapWithOpenCv)) {
        std::fprintf(stderr, "the OpenCV compositions do not give the same bytes as the operations\n");
        return 1;
    }
    for (const Size& size : kSizes) {
        benchmark::RegisterBenchmark((std::string("memcpy/") + size.name).c_str(), Memcpy, size)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
        for (const Operation& op : kOperations)
            benchmark::RegisterBenchmark((std::string(op.name) + "/" + size.name).c_str(), RunInPlace, op.run, size)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
