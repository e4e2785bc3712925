#pragma once

#include "../drawing/Color.h"
#include "BitmapHeader.h"
#include "BitmapLimits.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace fig {

// The colour table of a paletted file as it stands there, entry by entry (0xRRGGBB).
std::vector<Color> readColorTable(std::span<const std::uint8_t> file, const BitmapHeader& header);

// The colour of every possible 8-bit index, so that pixel loops look colours up without a
// check. An index beyond the file's table reads as the table's first entry, in every layout.
using PaletteLookup = std::array<Color, kPaletteLookupSize>;
PaletteLookup makePaletteLookup(const std::vector<Color>& table);

} // namespace fig
