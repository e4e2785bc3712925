#pragma once

#include "ColorChannel.h"

#include <cstdint>

namespace fig {

// The fixed sizes and rules of the Windows bitmap format, the same for reading and writing.

// The file header: "BM", the file size, a reserved field and the offset of the pixel data.
inline constexpr std::uint32_t kFileHeaderSize = 14;
// The older core header: its size, then width, height, planes and bits per pixel, 2 bytes each.
inline constexpr std::uint32_t kCoreHeaderSize = 12;
// The usual information header; every longer one begins with the same 40 bytes.
inline constexpr std::uint32_t kInfoHeaderSize = 40;
// A header of at least this size holds the red, green and blue masks of bit fields right after
// its first 40 bytes; a shorter one is followed by them.
inline constexpr std::uint32_t kMasksInsideHeaderSize = 52;
// The three masks, 4 bytes each.
inline constexpr std::uint32_t kMasksSize = 12;
// A colour table entry is blue, green, red and a reserved byte; after a core header it has no
// reserved byte.
inline constexpr std::uint32_t kTableEntrySize = 4;
inline constexpr std::uint32_t kCoreTableEntrySize = 3;

struct ChannelMasks {
    std::uint32_t red = 0, green = 0, blue = 0;
    friend bool operator==(const ChannelMasks&, const ChannelMasks&) = default;
};

// The masks of 16- and 32-bit pixels stored without bit fields: 5-5-5 and 8-8-8, the top bits
// unused. Other depths have none.
constexpr ChannelMasks defaultMasks(int bitsPerPixel)
{
    if (bitsPerPixel == 16)
        return {0x7C00, 0x03E0, 0x001F};
    if (bitsPerPixel == 32)
        return {0x00FF0000, 0x0000FF00, 0x000000FF};
    return {};
}

// Whether a bit-field mask can be read: one block of bits (or none) inside the pixel. A 16-bit
// pixel has no bits above bit 15 for a mask to pick.
constexpr bool maskFitsPixel(std::uint32_t mask, int bitsPerPixel)
{
    const std::uint32_t pixelBits = bitsPerPixel >= 32 ? 0xFFFFFFFFu : (std::uint32_t(1) << bitsPerPixel) - 1;
    return (mask & ~pixelBits) == 0 && channelOfMask(mask).has_value();
}

// Bytes from one uncompressed row to the next: the row's bits rounded up to whole 32-bit words.
// Any width up to 2^32 at 32 bits per pixel fits in 64 bits.
constexpr std::uint64_t rowStride(std::uint64_t width, int bitsPerPixel)
{
    return (width * std::uint64_t(bitsPerPixel) + 31) / 32 * 4;
}

} // namespace fig
