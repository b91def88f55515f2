#pragma once
// The row kernel of WhitenGreenDominant: `pixels` pixels of blue, green, red from `row`, each
// turned white when its green is strictly above its blue and its red. Reads and writes only those
// pixels' bytes.

#include <cstdint>

#include "imaging/SimdLevel.h"

void WhitenPixels(std::uint8_t* row, int pixels);

// The same with the instructions of `level` at most; the level must be one the processor runs.
void WhitenPixelsAt(SimdLevel level, std::uint8_t* row, int pixels);
