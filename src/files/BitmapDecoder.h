#pragma once

#include "../drawing/Surface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fig {

// Decodes a whole Windows bitmap file. Throws Failure with a readable message when the bytes
// are not a bitmap this reader accepts. Zero bytes decode as an empty 0 x 0 drawing.
Surface decodeBitmap(std::span<const std::uint8_t> file);

// decodeBitmap for a file whose bytes the caller hands over: a run-length encoded file keeps
// them as its encoded form without a second copy, which keeps the memory of opening a file to
// the pixels plus the file itself.
Surface decodeBitmapTakingFile(std::vector<std::uint8_t>&& file);

} // namespace fig
