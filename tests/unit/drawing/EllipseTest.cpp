#include "Pixels.h"

#include "drawing/Surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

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

// The dash and the gap of a style, in pixels, read off a straight line, which starts with a
// whole dash.
std::pair<int, int> patternOf(PenStyle style)
{
    Surface s;
    s.setPenStyle(style);
    s.setBrushColor(clOlive);
    s.moveTo(0, 50);
    s.lineTo(200, 50);
    int on = 0, off = 0;
    while (on < 200 && s.pixel(on, 50) == clBlack)
        ++on;
    while (on + off < 200 && s.pixel(on + off, 50) == clOlive)
        ++off;
    return {on, off};
}

// The pixels of an outline in order, once round clockwise from the leftmost pixel of its top
// row; empty unless every pixel has exactly two neighbours, so that the order is plain.
std::vector<Pixel> walkRound(const PixelSet& outline)
{
    auto neighbours = [&](Pixel p) {
        std::vector<Pixel> out;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && outline.count({p.first + dx, p.second + dy}))
                    out.push_back({p.first + dx, p.second + dy});
        return out;
    };
    if (outline.empty())
        return {};
    Pixel start = *outline.begin();
    for (const auto& p : outline)
        if (p.second < start.second || (p.second == start.second && p.first < start.first))
            start = p;
    std::vector<Pixel> order{start};
    Pixel previous = start;
    for (;;) {
        const Pixel here = order.back();
        const auto next = neighbours(here);
        if (next.size() != 2 || order.size() > outline.size())
            return {};
        // Clockwise: the first step goes towards the right.
        const Pixel step = here == start ? std::max(next[0], next[1]) : (next[0] == previous ? next[1] : next[0]);
        if (step == start)
            break;
        previous = here;
        order.push_back(step);
    }
    return order.size() == outline.size() ? order : std::vector<Pixel>{};
}

// What a walk round a styled outline finds. Runs that meet where the walk closes count as
// one run, so a pattern that runs once round the outline cuts short or joins at most one dash
// and one gap, wherever it starts.
struct WalkedPattern {
    int dashes = 0, gaps = 0;
    int oddDashes = 0, oddGaps = 0;  // runs of another length than the style's
    int otherColours = 0;
};

WalkedPattern walkPattern(const Surface& s, const std::vector<Pixel>& order, std::pair<int, int> pattern, Color brush)
{
    std::vector<std::pair<Color, int>> runs;
    for (const auto& [x, y] : order) {
        const Color c = s.pixel(x, y);
        if (!runs.empty() && runs.back().first == c)
            ++runs.back().second;
        else
            runs.push_back({c, 1});
    }
    if (runs.size() > 1 && runs.front().first == runs.back().first) {
        runs.front().second += runs.back().second;
        runs.pop_back();
    }
    WalkedPattern out;
    for (const auto& [colour, length] : runs) {
        if (colour == clBlack) {
            ++out.dashes;
            out.oddDashes += length != pattern.first;
        } else if (colour == brush) {
            ++out.gaps;
            out.oddGaps += length != pattern.second;
        } else {
            ++out.otherColours;
        }
    }
    return out;
}

// A dashed or dotted outline keeps the shape of the solid one; its gaps take the brush colour,
// so they look like part of the inside. The pattern runs once round the whole outline, in
// order, as it runs along a line: the head stamp shows its dashes and gaps like any larger
// ellipse, and dots leave more of the outline to the gaps than dashes do.
TEST(Ellipse, StyledOutlinesRunThePatternOnceRound)
{
    const Box boxes[] = {
        {100, 100, 125, 126},  // the stamp
        {80, 80, 120, 110},
        {20, 20, 181, 151},
        {50, 60, 61, 130},
        {10, 80, 190, 140},
    };
    std::size_t penOnStamp[2] = {};
    for (PenStyle style : {PenStyle::psDash, PenStyle::psDot}) {
        const auto pattern = patternOf(style);
        ASSERT_GT(pattern.second, 0);
        for (const auto& box : boxes) {
            SCOPED_TRACE(::testing::Message() << (style == PenStyle::psDash ? "dashed " : "dotted ") << box.left << ","
                                              << box.top << "," << box.right << "," << box.bottom);
            Surface solid;
            solid.setBrushColor(clOlive);
            solid.ellipse(box.left, box.top, box.right, box.bottom);
            const PixelSet outline = pixelsIn(solid, clBlack);
            const auto order = walkRound(outline);
            ASSERT_EQ(order.size(), outline.size()) << "the solid outline is one plain loop";

            Surface s;
            s.setPenStyle(style);
            s.setBrushColor(clOlive);
            s.ellipse(box.left, box.top, box.right, box.bottom);
            EXPECT_EQ(differences(paintedPixels(s), paintedPixels(solid)), "") << "same shape";
            const PixelSet pen = pixelsIn(s, clBlack);
            for (const auto& p : pen)
                EXPECT_TRUE(outline.count(p)) << "pen only on the outline";
            EXPECT_LT(pen.size(), outline.size()) << "some of the outline is gap";
            penOnStamp[style == PenStyle::psDot] += box.left == 100 ? pen.size() : 0;
            const WalkedPattern walked = walkPattern(s, order, pattern, clOlive);
            EXPECT_EQ(walked.otherColours, 0);
            EXPECT_GE(walked.gaps, 2);
            EXPECT_LE(walked.oddDashes, 1);
            EXPECT_LE(walked.oddGaps, 1);
        }
    }
    EXPECT_LT(penOnStamp[1], penOnStamp[0]) << "dots leave more to the gaps";
}

// Every box small enough to be a head or a ball, with an outline that is one plain loop, runs
// the pattern once round it.
TEST(Ellipse, SmallStyledOutlinesOfEverySizeRunThePatternOnceRound)
{
    for (PenStyle style : {PenStyle::psDash, PenStyle::psDot}) {
        const auto pattern = patternOf(style);
        for (int w = 3; w <= 48; ++w) {
            for (int h = 3; h <= 48; ++h) {
                SCOPED_TRACE(::testing::Message() << (style == PenStyle::psDash ? "dashed " : "dotted ") << w << " x "
                                                  << h);
                Surface solid(56, 56);
                solid.ellipse(4, 4, 4 + w, 4 + h);
                const auto order = walkRound(pixelsIn(solid, clBlack));
                if (order.empty())
                    continue;
                Surface s(56, 56);
                s.setPenStyle(style);
                s.setBrushColor(clOlive);
                s.ellipse(4, 4, 4 + w, 4 + h);
                const WalkedPattern walked = walkPattern(s, order, pattern, clOlive);
                ASSERT_EQ(walked.otherColours, 0);
                ASSERT_LE(walked.oddDashes, 1);
                ASSERT_LE(walked.oddGaps, 1);
                if (int(order.size()) > pattern.first + pattern.second) {
                    ASSERT_GE(walked.gaps, 1);
                }
            }
        }
    }
}

// The parts of huge dashed and dotted ellipses that show still run their pattern pixel by
// pixel: along the flat top of one and down the steep side of another.
TEST(Ellipse, HugeStyledEllipsesRunThePatternWhereTheyShow)
{
    constexpr int kFar = 2'000'000'000;
    for (PenStyle style : {PenStyle::psDash, PenStyle::psDot}) {
        SCOPED_TRACE(style == PenStyle::psDash ? "dashed" : "dotted");
        const auto [on, off] = patternOf(style);
        auto styled = [&](int x1, int y1, int x2, int y2) {
            Surface s;
            s.setPenStyle(style);
            s.setBrushColor(clOlive);
            s.ellipse(x1, y1, x2, y2);
            return s;
        };
        EXPECT_EQ(pixelsIn(styled(INT_MIN, INT_MIN, INT_MAX, INT_MAX), clOlive).size(), 200u * 200u);
        const Surface flat = styled(-kFar, 50, kFar, 150);
        const Surface steep = styled(50, -kFar, kFar, kFar);
        std::vector<Color> top, side;
        for (int i = 0; i < 200; ++i) {
            top.push_back(flat.pixel(i, 50));
            side.push_back(steep.pixel(50, i));
        }
        for (const auto* line : {&top, &side}) {
            // Runs between the first and the last, which the picture's edges may cut.
            std::vector<std::pair<Color, int>> runs;
            for (Color c : *line) {
                if (!runs.empty() && runs.back().first == c)
                    ++runs.back().second;
                else
                    runs.push_back({c, 1});
            }
            ASSERT_GT(runs.size(), 4u);
            for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
                ASSERT_TRUE(runs[i].first == clBlack || runs[i].first == clOlive) << i;
                EXPECT_EQ(runs[i].second, runs[i].first == clBlack ? on : off) << "run " << i;
            }
        }
    }
}

} // namespace
} // namespace fig::test
