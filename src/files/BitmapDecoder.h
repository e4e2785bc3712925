#pragma once

#include "../drawing/Surface.h"

#include <cstdint>
#include <vector>

namespace fig {

// decodeBitmap for a file whose bytes the caller hands over: a run-length encoded file keeps
// them as its encoded form without a second copy, which keeps the memory of opening a file to
// the pixels plus the file itself.
Surface decodeBitmapTakingFile(std::vector<std::uint8_t>&& file);

} // namespace fig
