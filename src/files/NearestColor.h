#pragma once

#include "../drawing/Color.h"

#include <array>
#include <cstdint>
#include <vector>

namespace fig {

// Finds, for colours drawn on a paletted drawing, the colour table entry to store: the one at
// the smallest squared distance in red, green and blue, the first of equals winning. Answers
// are remembered, so that a large drawing of few colours costs one search per colour.
class NearestColor {
public:
    // `table` must not be empty and must outlive this object.
    explicit NearestColor(const std::vector<Color>& table);

    std::uint8_t indexOf(Color color);

private:
    std::uint8_t search(Color color) const;

    // A direct-mapped memory of recent answers. Drawings hold a handful of colours, so a small
    // one almost never misses; a miss costs one search of at most 256 entries.
    static constexpr unsigned kCacheBits = 12;
    struct Remembered {
        std::uint32_t color = 0xFFFFFFFFu;  // no colour of 24 bits has this value: empty slot
        std::uint8_t index = 0;
    };

    const std::vector<Color>& table_;
    std::array<Remembered, std::size_t(1) << kCacheBits> cache_{};
};

} // namespace fig
