#pragma once
// The media layer's unit of time and the one place that converts it: REFERENCE_TIME counts 100 ns.

#include <cstdint>

using REFERENCE_TIME = std::int64_t;

constexpr REFERENCE_TIME kUnitsPerSecond = 10000000;
constexpr REFERENCE_TIME kUnitsPerMillisecond = kUnitsPerSecond / 1000;

// Whole milliseconds up to `time` (positive), rounded up: a wait that ends no earlier than asked.
constexpr long long MillisecondsUpTo(REFERENCE_TIME time)
{
    return time <= 0 ? 0 : (time + kUnitsPerMillisecond - 1) / kUnitsPerMillisecond;
}

// Milliseconds of `time`, rounded down: what a clock shows.
constexpr long long MillisecondsOf(REFERENCE_TIME time) { return time / kUnitsPerMillisecond; }
