// The format's rules that the reader and the writer share: how long a row is and which bit-field
// masks can be read.

#include "files/BitmapFormat.h"

#include <gtest/gtest.h>

namespace fig::test {
namespace {

TEST(BitmapFormat, RowsArePaddedToWholeWords)
{
    const struct {
        std::uint64_t width;
        int bits;
        std::uint64_t stride;
    } cases[] = {
        {1, 1, 4},  {32, 1, 4}, {33, 1, 8},  {7, 4, 4},  {9, 4, 8},   {3, 8, 4},  {5, 8, 8},
        {1, 16, 4}, {3, 16, 8}, {1, 24, 4},  {3, 24, 12}, {5, 24, 16}, {1, 32, 4}, {0, 24, 0},
        // Wider than any file may declare, at 32 bits: no overflow.
        {0xFFFFFFFF, 32, 0x3FFFFFFFCull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowStride(c.width, c.bits), c.stride) << c.width << " pixels of " << c.bits << " bits";
}

TEST(BitmapFormat, AMaskIsOneBlockOfBitsInsideThePixel)
{
    const struct {
        std::uint32_t mask;
        int bits;
        bool fits;
    } cases[] = {
        {0xF800, 16, true},      {0x001F, 16, true},     {0, 16, true},          {0x8000, 16, true},
        {0x10000, 16, false},    {0x1F0000, 16, false},  {0xF0F0, 16, false},    {0xFF000000, 32, true},
        {0xFFFFFFFF, 32, true},  {0x80000001, 32, false}, {0x00FF00FF, 32, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskFitsPixel(c.mask, c.bits), c.fits) << std::hex << c.mask << " on " << std::dec << c.bits << " bits";
}

} // namespace
} // namespace fig::test
