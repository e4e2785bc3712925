#include "Pixels.h"

#include "drawing/Surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace fig::test {
namespace {

struct Box {
    int left, top, right, bottom;  // inclusive
};

// The smallest box holding every pixel that is not white.
Box boundsOf(const PixelSet& pixels)
{
    Box b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const auto& [x, y] : pixels) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

// The pixels of a painted region that have a 4-neighbour outside it.
PixelSet borderOf(const PixelSet& region)
{
    PixelSet out;
    for (const auto& [x, y] : region)
        if (!region.count({x - 1, y}) || !region.count({x + 1, y}) || !region.count({x, y - 1}) ||
            !region.count({x, y + 1}))
            out.insert({x, y});
    return out;
}

Surface stamp(int x1, int y1, int x2, int y2, int width = 1, int w = 200, int h = 200)
{
    Surface s(w, h);
    s.setPenWidth(width);
    s.setBrushColor(clRed);
    s.ellipse(x1, y1, x2, y2);
    return s;
}

TEST(Ellipse, TheStampTouchesAllFourSidesOfItsBox)
{
    const Surface s = stamp(100, 100, 125, 126);
    const PixelSet region = paintedPixels(s);
    const Box b = boundsOf(region);
    EXPECT_EQ(b.left, 100);
    EXPECT_EQ(b.top, 100);
    EXPECT_EQ(b.right, 124);
    EXPECT_EQ(b.bottom, 125);
    EXPECT_EQ(differences(pixelsIn(s, clBlack), borderOf(region)), "") << "outline in the pen colour";
    PixelSet inside = region;
    for (const auto& p : borderOf(region))
        inside.erase(p);
    EXPECT_FALSE(inside.empty());
    EXPECT_EQ(differences(pixelsIn(s, clRed), inside), "") << "inside in the brush colour";
    EXPECT_EQ(s.pixel(100, 100), clWhite) << "the corners of the box stay white";
    EXPECT_EQ(s.pixel(124, 125), clWhite);
}

// Every box size, odd and even, gives an ellipse that fills its box to the edges, is the
// same seen in a mirror either way, has one unbroken run of pixels in every row and column,
// and covers about the area of the true ellipse.
TEST(Ellipse, FillsBoxesOfEveryParityExactly)
{
    const int sizes[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 25, 26, 63, 64, 150};
    for (int w : sizes) {
        for (int h : sizes) {
            SCOPED_TRACE(::testing::Message() << w << " x " << h);
            const int x1 = 20, y1 = 30;
            const Surface s = stamp(x1, y1, x1 + w, y1 + h, 1, 200, 200);
            const PixelSet region = paintedPixels(s);
            const Box b = boundsOf(region);
            ASSERT_EQ(b.left, x1);
            ASSERT_EQ(b.top, y1);
            ASSERT_EQ(b.right, x1 + w - 1);
            ASSERT_EQ(b.bottom, y1 + h - 1);
            for (const auto& [x, y] : region) {
                ASSERT_TRUE(region.count({2 * x1 + w - 1 - x, y})) << "left-right mirror of " << x << "," << y;
                ASSERT_TRUE(region.count({x, 2 * y1 + h - 1 - y})) << "top-bottom mirror of " << x << "," << y;
            }
            for (int y = y1; y < y1 + h; ++y) {
                int runs = 0;
                for (int x = x1; x < x1 + w; ++x)
                    runs += region.count({x, y}) && !region.count({x - 1, y});
                ASSERT_EQ(runs, 1) << "row " << y;
            }
            for (int x = x1; x < x1 + w; ++x) {
                int runs = 0;
                for (int y = y1; y < y1 + h; ++y)
                    runs += region.count({x, y}) && !region.count({x, y - 1});
                ASSERT_EQ(runs, 1) << "column " << x;
            }
            ASSERT_EQ(differences(pixelsIn(s, clBlack), borderOf(region)), "");
            if (w >= 10 && h >= 10) {
                const double area = M_PI * w * h / 4;
                EXPECT_NEAR(double(region.size()), area, 0.04 * area + 2);
            }
        }
    }
}

TEST(Ellipse, SwappedCornersDrawTheSameEllipse)
{
    const PixelSet want = paintedPixels(stamp(40, 50, 77, 90));
    EXPECT_EQ(differences(paintedPixels(stamp(77, 90, 40, 50)), want), "");
    EXPECT_EQ(differences(paintedPixels(stamp(40, 90, 77, 50)), want), "");
    EXPECT_EQ(differences(paintedPixels(stamp(77, 50, 40, 90)), want), "");
}

TEST(Ellipse, AnEmptyBoxPaintsNothing)
{
    EXPECT_TRUE(paintedPixels(stamp(50, 50, 50, 90)).empty());
    EXPECT_TRUE(paintedPixels(stamp(50, 50, 90, 50)).empty());
    EXPECT_TRUE(paintedPixels(stamp(50, 50, 50, 50)).empty());
}

// Cut off by an edge, an ellipse shows exactly the pixels it has on a picture big enough to
// hold it: drawn on a 400 x 400 canvas 100 pixels further right and down, then compared.
TEST(Ellipse, ClippedAtAnEdgeShowsThePixelsOfTheWholeEllipse)
{
    const Box boxes[] = {
        {185, 180, 210, 206},  // the stamp hanging over the right and bottom edges
        {-12, 90, 13, 116},    // over the left edge
        {60, -20, 85, 6},      // over the top edge
        {-30, -40, 230, 250},  // larger than the picture
        {199, 199, 240, 230},  // only its top-left corner pixel could show
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(::testing::Message() << box.left << "," << box.top << "," << box.right << "," << box.bottom);
        const Surface clipped = stamp(box.left, box.top, box.right, box.bottom);
        const Surface whole = stamp(box.left + 100, box.top + 100, box.right + 100, box.bottom + 100, 1, 400, 400);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(clipped.pixel(x, y), whole.pixel(x + 100, y + 100)) << x << "," << y;
    }
}

// Ellipses millions of pixels across: only the rows that show are worked out, and near
// their edges they look like the straight lines they have become at that scale.
TEST(Ellipse, HugeEllipsesShowTheirVisiblePartOnly)
{
    constexpr int kFar = 2'000'000'000;
    {
        // A flat ellipse crossing the whole picture: pen along its top and bottom rows.
        const Surface s = stamp(-kFar, 50, kFar, 150);
        for (int y : {0, 49, 150, 199})
            EXPECT_EQ(s.pixel(100, y), clWhite) << y;
        for (int x : {0, 100, 199}) {
            EXPECT_EQ(s.pixel(x, 50), clBlack) << x;
            EXPECT_EQ(s.pixel(x, 149), clBlack) << x;
            EXPECT_EQ(s.pixel(x, 51), clRed) << x;
            EXPECT_EQ(s.pixel(x, 148), clRed) << x;
        }
    }
    {
        // The left side of a huge ellipse: column 50 is its outline all the way down.
        const Surface s = stamp(50, -kFar, kFar, kFar);
        for (int y : {0, 100, 199}) {
            EXPECT_EQ(s.pixel(49, y), clWhite) << y;
            EXPECT_EQ(s.pixel(50, y), clBlack) << y;
            EXPECT_EQ(s.pixel(51, y), clRed) << y;
            EXPECT_EQ(s.pixel(199, y), clRed) << y;
        }
    }
    {
        // The picture deep inside: all brush. The whole int range: still all brush.
        EXPECT_EQ(pixelsIn(stamp(-kFar, -kFar, kFar, kFar), clRed).size(), 200u * 200u);
        EXPECT_EQ(pixelsIn(stamp(INT_MIN, INT_MIN, INT_MAX, INT_MAX), clRed).size(), 200u * 200u);
    }
}

// A wider pen thickens the outline inwards, so the ellipse keeps its box.
TEST(Ellipse, WiderPensThickenTheOutlineInwards)
{
    for (int width : {1, 2, 3}) {
        SCOPED_TRACE(width);
        const Surface s = stamp(100, 100, 125, 126, width);
        const Box b = boundsOf(paintedPixels(s));
        EXPECT_EQ(b.left, 100);
        EXPECT_EQ(b.right, 124);
        EXPECT_EQ(b.top, 100);
        EXPECT_EQ(b.bottom, 125);
        // Along the middle row: pen for `width` pixels at each side, brush between.
        for (int x = 100; x <= 124; ++x) {
            const bool edge = x < 100 + width || x > 124 - width;
            EXPECT_EQ(s.pixel(x, 112), edge ? clBlack : clRed) << x;
        }
    }
}

// A dashed or dotted outline keeps the shape of the solid one; its gaps take the brush
// colour, so they look like part of the inside. The pattern runs from the top and bottom
// points out to the sides, the same in a mirror either way, and dots leave more gap than
// dashes do.
TEST(Ellipse, StyledOutlineHasGapsInTheBrushColour)
{
    Surface solid;
    solid.setBrushColor(clOlive);
    solid.ellipse(20, 20, 181, 151);
    const PixelSet outline = pixelsIn(solid, clBlack);

    double penShare[2] = {};
    int i = 0;
    for (PenStyle style : {PenStyle::psDash, PenStyle::psDot}) {
        SCOPED_TRACE(int(style));
        Surface s;
        s.setPenStyle(style);
        s.setBrushColor(clOlive);
        s.ellipse(20, 20, 181, 151);
        EXPECT_EQ(differences(paintedPixels(s), paintedPixels(solid)), "") << "same shape";
        const PixelSet pen = pixelsIn(s, clBlack);
        for (const auto& p : outline)
            EXPECT_TRUE(s.pixel(p.first, p.second) == clBlack || s.pixel(p.first, p.second) == clOlive);
        for (const auto& p : pen)
            EXPECT_TRUE(outline.count(p)) << "pen only on the outline";
        EXPECT_LT(pen.size(), outline.size()) << "some of the outline is gap";
        for (const auto& [x, y] : outline) {
            EXPECT_EQ(s.pixel(x, y), s.pixel(200 - x, y)) << x << "," << y;
            EXPECT_EQ(s.pixel(x, y), s.pixel(x, 170 - y)) << x << "," << y;
        }
        EXPECT_EQ(s.pixel(100, 20), clBlack);
        EXPECT_EQ(s.pixel(100, 150), clBlack);
        penShare[i++] = double(pen.size()) / double(outline.size());
    }
    EXPECT_GT(penShare[0], 0.6) << "dashed";
    EXPECT_LT(penShare[1], penShare[0]) << "dotted";
    EXPECT_GT(penShare[1], 0.3) << "dotted";
}

// A small dashed ellipse still shows gaps: the count runs on round each quarter instead of
// starting again at 45 degrees.
TEST(Ellipse, SmallDashedOutlinesStillShowGaps)
{
    Surface s;
    s.setPenStyle(PenStyle::psDash);
    s.setBrushColor(clOlive);
    s.ellipse(80, 80, 120, 110);
    EXPECT_FALSE(pixelsIn(s, clBlack).empty());
    Surface solid;
    solid.setBrushColor(clOlive);
    solid.ellipse(80, 80, 120, 110);
    EXPECT_LT(pixelsIn(s, clBlack).size(), pixelsIn(solid, clBlack).size());
}

} // namespace
} // namespace fig::test
