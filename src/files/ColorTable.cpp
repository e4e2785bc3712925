#include "ColorTable.h"

#include "ByteCursor.h"

#include <algorithm>

namespace fig {

std::vector<Color> readColorTable(std::span<const std::uint8_t> file, const BitmapHeader& header)
{
    std::vector<Color> table;
    table.reserve(header.colorTableEntries);
    ByteCursor cursor(file, header.colorTableOffset);
    for (std::size_t i = 0; i < header.colorTableEntries; ++i) {
        // Entries are blue, green, red, then a fourth byte (reserved) except after a core header.
        const std::uint8_t* entry = cursor.take(header.colorTableEntrySize);
        table.push_back(rgb(entry[2], entry[1], entry[0]));
    }
    return table;
}

PaletteLookup makePaletteLookup(const std::vector<Color>& table)
{
    PaletteLookup lookup;
    lookup.fill(table.empty() ? clBlack : table.front());
    std::copy_n(table.begin(), std::min(table.size(), lookup.size()), lookup.begin());
    return lookup;
}

} // namespace fig
