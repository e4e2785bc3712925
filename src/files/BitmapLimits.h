#pragma once

#include <cstdint>

namespace fig {

// The most pixels a file may declare. At four bytes a pixel in memory this is 1 GiB, far beyond
// any drawing a teacher makes (the base pictures have 40 000) but still within reach of an
// ordinary machine; a larger declaration is refused before anything is allocated, so that a
// few bytes claiming 65535 x 65535 pixels cannot exhaust memory.
inline constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;

// The largest file loadDrawing reads: an uncompressed picture of kMaxPixels at 32 bits per
// pixel, plus 1 MiB for headers, a colour table and slack before the pixel data. Anything
// larger cannot hold a picture the reader would accept (run-length data is never larger than
// uncompressed rows unless it is padded with nonsense), so it is refused before it is read.
inline constexpr std::uint64_t kMaxFileBytes = kMaxPixels * 4 + (std::uint64_t(1) << 20);

// The palette lookup always has 256 entries so that an 8-bit index needs no check; entries
// beyond the file's table repeat its first entry.
inline constexpr int kPaletteLookupSize = 256;

} // namespace fig
