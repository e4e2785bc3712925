/*
 * Answers from the cache slot a colour hashes to, searching the table only when that slot holds
 * another colour, which is then replaced.
 */
#include "NearestColor.h"

namespace fig {

NearestColor::NearestColor(const std::vector<Color>& table) : table_(table) {}

std::uint8_t NearestColor::indexOf(Color color)
{
    // With the top byte cleared, no colour can match an empty slot's marker.
    color &= 0x00FFFFFFu;
    // The product wraps at 32 bits and its top 12 pick the slot: colour 1 gives 0x9E3, slot 2531.
    const std::uint32_t slot = (color * 0x9E3779B1u) >> (32 - kCacheBits);
    Remembered& entry = cache_[slot];
    if (entry.color != color) {
        entry.color = color;
        entry.index = search(color);
    }
    return entry.index;
}

std::uint8_t NearestColor::search(Color color) const
{
    const int r = redOf(color), g = greenOf(color), b = blueOf(color);
    std::size_t best = 0;
    // One above the largest distance, 195075 between black and white, so entry 0 always beats it.
    int bestDistance = 3 * 255 * 255 + 1;
    // Only the first 256 entries can be stored in an 8-bit pixel.
    const std::size_t count = table_.size() < 256 ? table_.size() : 256;
    for (std::size_t i = 0; i < count; ++i) {
        const int dr = r - redOf(table_[i]), dg = g - greenOf(table_[i]), db = b - blueOf(table_[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return std::uint8_t(best);
}

} // namespace fig
