#pragma once

#include <cstdint>

namespace fig {

// A 24-bit RGB colour as 0xRRGGBB. Pixels in memory carry 0xFF in the top byte so that the
// window can show the buffer as it is; colours handed in and out of the surface never do.
using Color = std::uint32_t;

constexpr Color clBlack = 0x000000;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clRed = 0xFF0000;
constexpr Color clBlue = 0x0000FF;
constexpr Color clNavy = 0x000080;
constexpr Color clGreen = 0x008000;
constexpr Color clYellow = 0xFFFF00;
constexpr Color clGray = 0x808080;
constexpr Color clSilver = 0xC0C0C0;
constexpr Color clSkyBlue = 0xA6CAF0;
constexpr Color clOlive = 0x808000;
constexpr Color clMoneyGreen = 0xC0DCC0;
constexpr Color clMaroon = 0x800000;

constexpr std::uint32_t kOpaque = 0xFF000000u;

constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (Color(r) << 16) | (Color(g) << 8) | Color(b);
}
constexpr std::uint8_t redOf(Color c) { return std::uint8_t(c >> 16); }
constexpr std::uint8_t greenOf(Color c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t blueOf(Color c) { return std::uint8_t(c); }

} // namespace fig
