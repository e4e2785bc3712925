#pragma once

#include "../drawing/Color.h"
#include "BitmapHeader.h"
#include "ColorTable.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fig {

// Decodes the uncompressed pixel rows of a file (1, 4, 8, 16, 24 or 32 bits per pixel, bit
// fields included) into `pixels`: width * height colours row by row from the top.
// Throws Failure(kShorterThanHeaders), before allocating anything, when any row is missing or
// cut short; only the padding after the very last row may be missing, since it carries no
// pixels.
void decodeUncompressedRows(std::span<const std::uint8_t> file, const BitmapHeader& header,
                            const PaletteLookup& palette, std::vector<Color>& pixels);

} // namespace fig
