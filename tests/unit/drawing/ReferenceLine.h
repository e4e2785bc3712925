#pragma once

#include "Pixels.h"

#include <cstdint>

namespace fig::test {

// How the reference breaks a tie, when the true line passes exactly halfway between two
// pixels. The surface moves on to the next row or column (away from the start); the other
// rule exists only to show that the comparison notices the difference.
enum class Ties { AwayFromStart, TowardStart };

struct ReferenceOptions {
    Ties ties = Ties::AwayFromStart;
    bool includeEnd = false;
};

// The pixels of the line from (x0, y0) to (x1, y1) that fall inside a width x height picture,
// worked out without any clipping: a textbook Bresenham walk over the whole line when it is
// at most a million steps long, otherwise the rounding formula evaluated at every column (or
// row) of the picture.
PixelSet referenceLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width, int height,
                       ReferenceOptions options = {});

} // namespace fig::test
