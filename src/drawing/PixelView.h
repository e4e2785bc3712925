#pragma once

#include "Color.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fig::detail {

// The surface's pixel buffer as the painting routines see it. Spans are clipped here, so a
// routine may hand over coordinates far outside the picture and still write only inside.
struct PixelView {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;

    bool contains(std::int64_t x, std::int64_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height;
    }

    // The point must lie inside the picture.
    void put(std::int64_t x, std::int64_t y, Color c) const
    {
        bits[std::size_t(y) * std::size_t(width) + std::size_t(x)] = c | kOpaque;
    }

    // Paints x0..x1 inclusive on row y, whatever part of it lies inside the picture.
    void span(std::int64_t y, std::int64_t x0, std::int64_t x1, Color c) const
    {
        if (y < 0 || y >= height)
            return;
        x0 = std::max<std::int64_t>(x0, 0);
        x1 = std::min<std::int64_t>(x1, width - 1);
        if (x0 > x1)
            return;
        std::uint32_t* row = bits + std::size_t(y) * std::size_t(width);
        std::fill(row + x0, row + x1 + 1, c | kOpaque);
    }
};

} // namespace fig::detail
