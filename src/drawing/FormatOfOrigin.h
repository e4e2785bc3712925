#pragma once

#include "Color.h"

#include <cstdint>
#include <vector>

namespace fig {

// How a drawing was laid out in the bitmap file it was read from, so that saving writes it
// back in the same form. A surface that began blank has no format of origin.
struct FormatOfOrigin {
    enum class Header { Info, Core };  // the 40-byte (or longer) header, or the 12-byte core one
    enum class Compression { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

    Header header = Header::Info;
    Compression compression = Compression::None;
    int bitsPerPixel = 24;
    std::vector<Color> palette;  // the colour table as read, for 1, 4 and 8 bits per pixel
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // for bit fields

    // For a run-length encoded file: the whole file as read. The surface drops it at its first
    // painting operation; until then the drawing is written back byte for byte.
    std::vector<std::uint8_t> encodedFile;
};

} // namespace fig
