#pragma once
// The row kernel of ComputeEdgeMap: for i in [0, count), out[i] = |(cur[i-1] + cur[i]) -
// (above[i-1] + above[i])| mod 256. Reads cur[-1 .. count-1] and above[-1 .. count-1]; writes only
// out[0 .. count-1]. `out` must not overlap the inputs.

#include <cstdint>

#include "imaging/SimdLevel.h"

void EdgeBytes(std::uint8_t* out, const std::uint8_t* cur, const std::uint8_t* above, int count);

// The same with the instructions of `level` at most; the level must be one the processor runs.
void EdgeBytesAt(SimdLevel level, std::uint8_t* out, const std::uint8_t* cur, const std::uint8_t* above, int count);
