/*
 * Checks that fillRect paints exactly the expected pixels, by comparing the green pixels of a
 * fresh 200 x 200 surface with a set built by hand or by rows.
 */
#include "Pixels.h"

#include "drawing/Surface.h"

#include <gtest/gtest.h>

#include <climits>

namespace fig::test {
namespace {

// Each call starts from a new surface, and a pen of another colour than the brush exposes a fill
// that draws an outline.
PixelSet filledRectangle(int left, int top, int right, int bottom)
{
    Surface s;
    s.setPenColor(clRed);  // the pen must play no part
    s.setBrushColor(clGreen);
    s.fillRect(left, top, right, bottom);
    EXPECT_TRUE(pixelsIn(s, clRed).empty());
    return pixelsIn(s, clGreen);
}

// Both row numbers are inclusive, unlike fillRect's bottom, so rows(130, 199) matches a bottom of
// 200.
PixelSet rows(int first, int last)
{
    PixelSet out;
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < 200; ++x)
            out.insert({x, y});
    return out;
}

TEST(FillRect, TheFloorBandCoversRows130To199Exactly)
{
    EXPECT_EQ(differences(filledRectangle(0, 130, 200, 200), rows(130, 199)), "");
}

TEST(FillRect, IsClippedAndExcludesRightAndBottom)
{
    EXPECT_EQ(differences(filledRectangle(-5, 130, 1000, 2'000'000'000), rows(130, 199)), "");
    EXPECT_EQ(differences(filledRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX), rows(0, 199)), "");
    EXPECT_EQ(differences(filledRectangle(10, 20, 12, 23), (PixelSet{{10, 20}, {11, 20}, {10, 21}, {11, 21}, {10, 22}, {11, 22}})), "");
    EXPECT_EQ(differences(filledRectangle(199, 199, 300, 300), (PixelSet{{199, 199}})), "");
}

TEST(FillRect, EmptyOrReversedRectanglesPaintNothing)
{
    EXPECT_TRUE(filledRectangle(50, 50, 50, 60).empty());
    EXPECT_TRUE(filledRectangle(50, 60, 40, 70).empty());
    EXPECT_TRUE(filledRectangle(50, 60, 70, 40).empty());
    // Column 200 is one past the last, and in the next case the excluded right edge at 0 leaves
    // columns -100 to -1.
    EXPECT_TRUE(filledRectangle(200, 0, 300, 200).empty());
    EXPECT_TRUE(filledRectangle(-100, -100, 0, 200).empty());
}

} // namespace
} // namespace fig::test
