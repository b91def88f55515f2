#pragma once
// The row kernel of WhitenGreenDominant: `pixels` pixels of blue, green, red from `row`, each
// turned white when its green is strictly above its blue and its red. Reads and writes only those
// pixels' bytes.

#include <cstdint>

void WhitenPixels(std::uint8_t* row, int pixels);
