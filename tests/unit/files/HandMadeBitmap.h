#pragma once

#include "drawing/Color.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace fig::test {

// A bitmap file put together field by field, so that a test can write any variant, or any
// damage, in a few lines. Unset sizes and offsets are computed as a correct writer would.
struct HandMadeBitmap {
    std::uint32_t headerSize = 40;  // 12 writes the core header
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t resolution = 2835;  // pixels per metre, both ways; the writer puts 0
    std::optional<std::uint32_t> colorsUsed;  // unset: the number of palette entries given
    std::optional<std::uint32_t> imageSize;   // unset: the number of pixel data bytes given
    // Written after a 40-byte header, or inside a longer one (red, green, blue, alpha).
    std::vector<std::uint32_t> masks;
    std::vector<Color> palette;
    std::vector<std::uint8_t> pixelData;   // exactly as stored, rows from the bottom
    std::optional<std::uint32_t> dataOffset;  // unset: right after the palette
    std::uint32_t gapBeforePixels = 0;        // junk bytes between the palette and the pixels

    std::vector<std::uint8_t> bytes() const;
};

// Rows given from the bottom, as stored, each padded with zeros to a multiple of 4 bytes.
std::vector<std::uint8_t> paddedRows(std::initializer_list<std::vector<std::uint8_t>> rowsFromBottom);

// Little-endian helpers for building pixel bytes.
void appendU16(std::vector<std::uint8_t>& out, std::uint16_t v);
void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v);

} // namespace fig::test
