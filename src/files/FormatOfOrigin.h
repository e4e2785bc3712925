#pragma once

#include "../drawing/Color.h"
#include "../drawing/Surface.h"

#include <any>
#include <cstdint>
#include <span>
#include <vector>

namespace fig {

// How a drawing was laid out in the bitmap file it was read from, so that saving writes it
// back in the same form. The reader hands it to the surface it makes, which keeps it without
// looking inside; a surface that began blank has none.
struct FormatOfOrigin {
    enum class Header { Info, Core };  // the 40-byte (or longer) header, or the 12-byte core one
    enum class Compression { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

    Header header = Header::Info;
    Compression compression = Compression::None;
    int bitsPerPixel = 24;
    std::vector<Color> palette;  // the colour table as read, for 1, 4 and 8 bits per pixel
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // for bit fields
};

// What a run-length encoded file leaves with the drawing read from it: the whole file as read,
// kept by the surface until its first painting operation (see keptFileOf).
struct KeptRunLengthFile {
    std::vector<std::uint8_t> bytes;
};

// The format the drawing was read in, or null for one that began blank.
inline const FormatOfOrigin* formatOfOrigin(const Surface& surface)
{
    return std::any_cast<FormatOfOrigin>(&surface.origin());
}

// The bytes of the run-length file the drawing was read from, as long as no painting operation
// has been issued on it (pen and brush changes do not count): until then saving writes them
// back as they are. Empty for every other drawing, and once the drawing has been painted on.
inline std::span<const std::uint8_t> keptFileOf(const Surface& surface)
{
    const auto* kept = std::any_cast<KeptRunLengthFile>(&surface.keptUntilPainted());
    if (!kept)
        return {};
    return kept->bytes;
}

} // namespace fig
