#include "platform/cv/windows/AreaShrink.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/core/utility.hpp>

namespace {

// Weights in fixed point. Down a column they sum to 65535 (each a 16-bit number): a row of sums
// holds each sample's mean times 256 in 16 bits. Across a row they sum to 32768, so that a sum of
// those 16-bit means fits 32 bits.
constexpr int kDownOne = 65535;
constexpr int kAcrossOne = 32768;
constexpr int kShift = 8 + 15;
// Screen rows shrunk as one piece of work.
constexpr int kRowsPerBand = 16;

#define MORVANE_INLINE inline __attribute__((always_inline))

// For each pixel of a shrunk axis, the picture pixels under it and their weights: pixel `i` is
// the mean of picture pixels first[i] .. first[i] + span - 1, weighed by the part of each it
// covers, weights[i * span] .. weights[i * span + span - 1] (0 for pixels it does not reach).
struct AxisTaps {
    int span = 0;
    std::vector<int> first;
    std::vector<std::uint16_t> weights;
};

AxisTaps TapsOf(int from, int to, int one)
{
    AxisTaps taps;
    const double ratio = static_cast<double>(from) / to;
    // The most pixels a span of `ratio` can reach, whatever its start.
    taps.span = std::min(from, static_cast<int>(std::ceil(ratio)) + 1);
    taps.first.resize(to);
    taps.weights.assign(static_cast<std::size_t>(to) * taps.span, 0);
    for (int i = 0; i < to; ++i) {
        const double begin = i * ratio;
        const double end = i + 1 == to ? from : (i + 1) * ratio;
        const int first = std::min(static_cast<int>(begin), from - 1);
        // The window of `span` pixels starts early enough to stay inside the picture; `last` stays
        // inside the window whatever the rounding of `begin` and `end`.
        const int window = std::min(first, from - taps.span);
        const int last = std::clamp(static_cast<int>(std::ceil(end)), first + 1, std::min(from, window + taps.span));
        taps.first[i] = window;
        std::uint16_t* weights = &taps.weights[static_cast<std::size_t>(i) * taps.span];
        // Each weight is the step of the rounded share covered so far: they sum to `one` exactly,
        // so a plain area keeps its value.
        long covered = 0;
        for (int k = first; k < last; ++k) {
            const double share = (std::min<double>(k + 1, end) - begin) / (end - begin);
            const long upTo = k + 1 == last ? one : std::lround(share * one);
            weights[k - window] = static_cast<std::uint16_t>(upTo - covered);
            covered = upTo;
        }
    }
    return taps;
}

// sums[i] = the weighed sum of rows[0..N-1][i], times 256: each product is a sample times 256
// times a weight of 16 bits, of which the high 16 bits are kept (one vector multiplication).
template <int N>
MORVANE_INLINE void SumRows(const std::uint8_t* const* rows, const std::uint16_t* weights, int samples,
                            std::uint16_t* sums)
{
    for (int i = 0; i < samples; ++i) {
        std::uint16_t sum = 0;
        for (int k = 0; k < N; ++k) {
            const std::uint32_t sample = std::uint32_t{rows[k][i]} << 8;
            sum = static_cast<std::uint16_t>(sum + ((sample * weights[k]) >> 16));
        }
        sums[i] = sum;
    }
}

// The same for many rows: each product kept whole in 32 bits, lest the rounding of each add up.
MORVANE_INLINE void SumManyRows(const std::uint8_t* const* rows, const std::uint16_t* weights, int count,
                                int samples, std::uint16_t* sums)
{
    constexpr int kChunk = 512;
    std::uint32_t wide[kChunk];
    for (int from = 0; from < samples; from += kChunk) {
        const int n = std::min(kChunk, samples - from);
        for (int i = 0; i < n; ++i) wide[i] = 0;
        for (int k = 0; k < count; ++k) {
            const std::uint8_t* row = rows[k] + from;
            const std::uint32_t w = weights[k];
            for (int i = 0; i < n; ++i) wide[i] += w * row[i];
        }
        for (int i = 0; i < n; ++i) sums[from + i] = static_cast<std::uint16_t>((wide[i] + 128) >> 8);
    }
}

// Up to 8 rows are summed in one pass, their running sums kept in registers. A screen row over
// more rows (a shrink beyond 1/7) sums them in 32 bits first.
MORVANE_INLINE void SumDownBody(const std::uint8_t* const* rows, const std::uint16_t* weights, int count,
                                int samples, std::uint16_t* sums)
{
    switch (count) {
    case 1: return SumRows<1>(rows, weights, samples, sums);
    case 2: return SumRows<2>(rows, weights, samples, sums);
    case 3: return SumRows<3>(rows, weights, samples, sums);
    case 4: return SumRows<4>(rows, weights, samples, sums);
    case 5: return SumRows<5>(rows, weights, samples, sums);
    case 6: return SumRows<6>(rows, weights, samples, sums);
    case 7: return SumRows<7>(rows, weights, samples, sums);
    case 8: return SumRows<8>(rows, weights, samples, sums);
    default: return SumManyRows(rows, weights, count, samples, sums);
    }
}

void SumDownPlain(const std::uint8_t* const* rows, const std::uint16_t* weights, int count, int samples,
                  std::uint16_t* sums)
{
    SumDownBody(rows, weights, count, samples, sums);
}

__attribute__((target("avx2"))) void SumDownAvx2(const std::uint8_t* const* rows, const std::uint16_t* weights,
                                                 int count, int samples, std::uint16_t* sums)
{
    SumDownBody(rows, weights, count, samples, sums);
}

using SumDownFn = void (*)(const std::uint8_t* const*, const std::uint16_t*, int, int, std::uint16_t*);

SumDownFn PickSumDown()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? SumDownAvx2 : SumDownPlain;
}

// Span 0: the taps' own span, read at run time; a known span lets the compiler unroll the taps.
template <int Span, int Channels>
void AverageAcrossSpan(const std::uint16_t* sums, const AxisTaps& across, int width, std::uint8_t* into)
{
    const int span = Span > 0 ? Span : across.span;
    const std::uint16_t* weight = across.weights.data();
    for (int x = 0; x < width; ++x, weight += span, into += 4) {
        const std::uint16_t* sample = sums + Channels * across.first[x];
        std::uint32_t total[Channels];
        for (int c = 0; c < Channels; ++c) total[c] = 1u << (kShift - 1);
        for (int k = 0; k < span; ++k) {
            for (int c = 0; c < Channels; ++c) total[c] += std::uint32_t{weight[k]} * sample[Channels * k + c];
        }
        into[0] = static_cast<std::uint8_t>(total[0] >> kShift);
        into[1] = static_cast<std::uint8_t>(total[Channels > 1 ? 1 : 0] >> kShift);
        into[2] = static_cast<std::uint8_t>(total[Channels > 1 ? 2 : 0] >> kShift);
        into[3] = 0xff;
    }
}

template <int Channels>
void AverageAcross(const std::uint16_t* sums, const AxisTaps& across, int width, std::uint8_t* into)
{
    switch (across.span) {
    case 2: return AverageAcrossSpan<2, Channels>(sums, across, width, into);
    case 3: return AverageAcrossSpan<3, Channels>(sums, across, width, into);
    case 4: return AverageAcrossSpan<4, Channels>(sums, across, width, into);
    case 5: return AverageAcrossSpan<5, Channels>(sums, across, width, into);
    case 6: return AverageAcrossSpan<6, Channels>(sums, across, width, into);
    default: return AverageAcrossSpan<0, Channels>(sums, across, width, into);
    }
}

}  // namespace

void ShrinkByAveraging(const PictureRows& from, int width, int height, std::uint8_t* into, std::size_t intoStride)
{
    static const SumDownFn sumDown = PickSumDown();
    const AxisTaps down = TapsOf(from.height, height, kDownOne);
    const AxisTaps across = TapsOf(from.width, width, kAcrossOne);
    const int samples = from.width * from.channels;
    // Bands of screen rows, each with a row of sums of its own, on OpenCV's threads (those that
    // its own resizing uses): a screen's worth of bands keeps them all busy to the end.
    const int bands = std::max(1, std::min(height / kRowsPerBand, 64));
    const auto shrinkBands = [&](const cv::Range& range) {
        std::vector<std::uint16_t> sums(static_cast<std::size_t>(samples));
        std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(down.span));
        const int top = static_cast<int>(static_cast<long>(height) * range.start / bands);
        const int bottom = static_cast<int>(static_cast<long>(height) * range.end / bands);
        for (int y = top; y < bottom; ++y) {
            // Rows of weight 0 at the ends of the window are left out.
            const std::uint16_t* weights = &down.weights[static_cast<std::size_t>(y) * down.span];
            int skip = 0, count = down.span;
            while (count > 1 && weights[skip] == 0) ++skip, --count;
            while (count > 1 && weights[skip + count - 1] == 0) --count;
            for (int k = 0; k < count; ++k) {
                rows[k] = from.data + static_cast<std::size_t>(down.first[y] + skip + k) * from.stride;
            }
            sumDown(rows.data(), weights + skip, count, samples, sums.data());
            std::uint8_t* row = into + static_cast<std::size_t>(y) * intoStride;
            if (from.channels == 3) {
                AverageAcross<3>(sums.data(), across, width, row);
            } else {
                AverageAcross<1>(sums.data(), across, width, row);
            }
        }
    };
#if defined(__SANITIZE_THREAD__)
    // OpenCV's threads are TBB's, whose hand-over the thread sanitizer cannot see: it would take
    // the bands' reads of the taps for races. The bands share nothing they write.
    shrinkBands(cv::Range(0, bands));
#else
    cv::parallel_for_(cv::Range(0, bands), shrinkBands, bands);
#endif
}
