// The window's YUV-to-BGRX pass on one 4:2:0 frame, 1:1 into a buffer laid out as a window's:
// YuvToBgrx against libswscale (what the window used before, SSSE3 on x86), 1280x720 and 3840x2160.
// Its callgrind instruction counts are steady on a loaded machine where its times are not:
//   valgrind --tool=callgrind video_yuv_bench --benchmark_filter=/3840/ --benchmark_min_time=0.05
// then callgrind_annotate --inclusive=yes gives each function's count, over the calls it names.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/media/display/YuvToBgrx.h"

namespace {

struct Frame {
    std::vector<uint8_t> planes[3];
    YuvPlanes view{};
    std::vector<uint8_t> window;  // 32-byte aligned rows of BGRX, as SDL's window buffer
    uint8_t* out = nullptr;
};

Frame MakeFrame(int width, int height)
{
    Frame f;
    std::mt19937 random(7);
    const int strides[3] = {width, width / 2, width / 2};
    const int rows[3] = {height, height / 2, height / 2};
    for (int i = 0; i < 3; ++i) {
        f.planes[i].resize(static_cast<size_t>(strides[i]) * rows[i]);
        for (uint8_t& s : f.planes[i]) s = static_cast<uint8_t>(random());
        f.view.data[i] = f.planes[i].data();
        f.view.stride[i] = strides[i];
    }
    f.view.width = width;
    f.view.height = height;
    f.window.resize(static_cast<size_t>(width) * 4 * height + 32);
    f.out = f.window.data() + (32 - reinterpret_cast<uintptr_t>(f.window.data()) % 32) % 32;
    return f;
}

void Ours(benchmark::State& state)
{
    Frame f = MakeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        YuvToBgrx(f.view, YuvMatrix{false, true}, f.out, f.view.width * 4);
        benchmark::ClobberMemory();
    }
}

void Swscale(benchmark::State& state)
{
    Frame f = MakeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    SwsContext* scaler = sws_getContext(f.view.width, f.view.height, AV_PIX_FMT_YUV420P, f.view.width, f.view.height,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler, coefficients, 1, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    uint8_t* const dst[4] = {f.out, nullptr, nullptr, nullptr};
    const int dstStride[4] = {f.view.width * 4, 0, 0, 0};
    for (auto _ : state) {
        sws_scale(scaler, f.view.data, f.view.stride, 0, f.view.height, dst, dstStride);
        benchmark::ClobberMemory();
    }
    sws_freeContext(scaler);
}

}  // namespace

BENCHMARK(Ours)->Args({1280, 720})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(Swscale)->Args({1280, 720})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
