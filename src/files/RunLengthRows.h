#pragma once

#include "../drawing/Color.h"
#include "BitmapHeader.h"
#include "ColorTable.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fig {

// Decode run-length encoded pixel data (8 bits per pixel for decodeRle8, 4 for decodeRle4)
// into `pixels`: width * height colours row by row from the top. Pixels the data never sets
// show the colour of index 0. Never refuses: data that is cut short, lacks its end-of-bitmap
// escape, or runs and moves past a row or the picture is read as far as it makes sense and
// the rest is clipped. Every step consumes at least two bytes of data, so decoding ends after
// at most half as many steps as there are data bytes.
void decodeRle8(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette,
                std::vector<Color>& pixels);
void decodeRle4(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette,
                std::vector<Color>& pixels);

} // namespace fig
