#pragma once

#include "../drawing/Surface.h"

#include <cstdint>
#include <vector>

namespace fig {

// Encodes a drawing in the form it came in (see FormatOfOrigin); an empty drawing gives no
// bytes at all. Throws Failure when the drawing is too large for the format's 32-bit sizes.
std::vector<std::uint8_t> encodeBitmap(const Surface& surface);

} // namespace fig
