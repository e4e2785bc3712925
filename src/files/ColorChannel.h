#pragma once

#include <bit>
#include <cstdint>
#include <optional>

namespace fig {

// One colour channel of a 16- or 32-bit pixel: where its bits sit and how many there are.
struct ColorChannel {
    std::uint32_t mask = 0;
    unsigned shift = 0;
    unsigned bits = 0;
};

// The channel a mask selects, or nothing when its bits are not one contiguous block. A zero
// mask is a channel of no bits, which always reads as 0.
constexpr std::optional<ColorChannel> channelOfMask(std::uint32_t mask)
{
    if (mask == 0)
        return ColorChannel{};
    const unsigned shift = unsigned(std::countr_zero(mask));
    const std::uint32_t block = mask >> shift;
    if ((block & (block + 1)) != 0)
        return std::nullopt;
    return ColorChannel{mask, shift, unsigned(std::popcount(mask))};
}

// Scales a channel value of `bits` bits to 8 bits, rounding to the nearest of 0..255 as the
// reference decoders do (a 5-bit 3 becomes 25, not the 24 that copying the top bits gives).
constexpr std::uint8_t widenChannel(std::uint32_t value, unsigned bits)
{
    if (bits == 0)
        return 0;
    const std::uint64_t max = (std::uint64_t(1) << bits) - 1;
    return std::uint8_t((std::uint64_t(value) * 510 + max) / (2 * max));
}

// The inverse for writing: the `bits`-bit value nearest to an 8-bit one. widenChannel of the
// result gives the 8-bit value back for every colour read from such a file.
constexpr std::uint32_t narrowChannel(std::uint8_t value, unsigned bits)
{
    if (bits == 0)
        return 0;
    const std::uint64_t max = (std::uint64_t(1) << bits) - 1;
    return std::uint32_t((std::uint64_t(value) * max * 2 + 255) / 510);
}

} // namespace fig
