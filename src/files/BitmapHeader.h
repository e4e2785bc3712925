#pragma once

#include "BitmapFormat.h"
#include "FormatOfOrigin.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace fig {

// Everything the file header and the information header say about a bitmap, checked against
// the file's length and the reader's limits, with the positions of the colour table and the
// pixel data worked out.
struct BitmapHeader {
    FormatOfOrigin::Header kind = FormatOfOrigin::Header::Info;
    FormatOfOrigin::Compression compression = FormatOfOrigin::Compression::None;
    std::uint32_t headerSize = 0;  // 12 for the core header, 40 or longer otherwise
    int width = 0;
    int height = 0;        // always >= 0; see topDown
    bool topDown = false;  // a negative height in the file: rows are stored from the top
    int bitsPerPixel = 0;

    // The masks of 16- and 32-bit pixels: read from the file for bit fields, the defaults
    // (5-5-5 and 8-8-8) otherwise. Zero for paletted and 24-bit pixels.
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;

    std::size_t colorTableOffset = 0;
    std::size_t colorTableEntrySize = kTableEntrySize;  // kCoreTableEntrySize after a core header
    std::size_t colorTableEntries = 0;    // as many as the file declares and has room for, at most 2^bpp
    std::size_t pixelDataOffset = 0;      // the file header's data offset, checked to lie in the file
    // The image size field: 0 or the bytes of pixel data. Only run-length files are held to
    // it; uncompressed rows are measured from the dimensions, which many writers get right
    // where they leave this field 0 or wrong.
    std::uint32_t imageSize = 0;

    bool empty() const { return width == 0 || height == 0; }
};

// Parses the 14-byte file header and the information header that follows it. Throws Failure
// when the file is shorter than they say, does not start with "BM", has planes other than 1,
// a header size, bit depth or compression this reader does not know, a negative width, more
// than kMaxPixels pixels, a pixel data offset outside the file or inside the headers, or
// run-length data that the image size says reaches past the end of the file.
BitmapHeader parseBitmapHeader(std::span<const std::uint8_t> file);

} // namespace fig
