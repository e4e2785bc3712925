/*
 * Checks lines drawn with the default pen on a 200 x 200 surface against pixels worked out
 * separately by referenceLine. A table of segments feeds one parameterised test, which draws each
 * segment on a new surface and compares the two pixel sets in both directions. Smaller tests spell
 * out the tie rule by hand, show that the comparison can fail, and check how moveTo and lineTo
 * carry the position from one line to the next. The last one reads the stored pixel values
 * directly.
 */
#include "Pixels.h"
#include "ReferenceLine.h"

#include "drawing/Surface.h"

#include <gtest/gtest.h>

#include <climits>

namespace fig::test {
namespace {

struct Segment {
    const char* name;
    Point from;
    Point to;
};

// GoogleTest uses this operator to print the parameter of a failing case, so the message shows
// both end points instead of raw bytes. It has to stay in the namespace of Segment to be found by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Segment& s)
{
    return os << s.name << " (" << s.from.x << "," << s.from.y << ")->(" << s.to.x << "," << s.to.y << ")";
}

// Collects whatever is not white, so a pixel painted in a wrong colour still counts as part of the
// line here; the colour itself is checked by ThinLineColour.
PixelSet drawThinLine(Point from, Point to)
{
    Surface s;
    s.moveTo(from.x, from.y);
    s.lineTo(to.x, to.y);
    return paintedPixels(s);
}

// Adds nothing to the fixture; it exists to tie the Segment parameter to the test and to the table
// below.
class ThinLine : public ::testing::TestWithParam<Segment> {};

TEST_P(ThinLine, PaintsExactlyTheReferencePixels)
{
    const Segment seg = GetParam();
    const PixelSet got = drawThinLine(seg.from, seg.to);
    const PixelSet want = referenceLine(seg.from.x, seg.from.y, seg.to.x, seg.to.y, 200, 200);
    EXPECT_EQ(differences(got, want), "");
    // Holds for the zero-length segment too: its start is also its end, so the line is empty.
    EXPECT_EQ(got.count({seg.to.x, seg.to.y}), 0u) << "the end point is left out";
}

// Fits in an int, but the distance from -kFar to kFar is 4,000,000,000, which does not. Segments
// using both ends therefore need wider arithmetic for their differences.
constexpr int kFar = 2'000'000'000;

// The groups cover the axes, the diagonals, all eight octants, exact ties, each edge of the
// picture and coordinates up to the int limits. The last argument turns each segment's name into
// part of the test name, so names must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Segments, ThinLine,
    ::testing::Values(
        Segment{"ZeroLength", {50, 50}, {50, 50}},
        Segment{"OneStep", {50, 50}, {51, 50}},
        Segment{"HorizontalRight", {10, 20}, {190, 20}},
        Segment{"HorizontalLeft", {190, 21}, {10, 21}},
        Segment{"VerticalDown", {30, 5}, {30, 195}},
        Segment{"VerticalUp", {31, 195}, {31, 5}},
        Segment{"DiagonalDownRight", {10, 10}, {150, 150}},
        Segment{"DiagonalUpLeft", {150, 160}, {10, 20}},
        Segment{"DiagonalDownLeft", {180, 10}, {40, 150}},
        Segment{"DiagonalUpRight", {20, 190}, {170, 40}},
        Segment{"OctantShallowEastSouth", {100, 100}, {160, 125}},
        Segment{"OctantSteepSouthEast", {100, 100}, {125, 160}},
        Segment{"OctantSteepSouthWest", {100, 100}, {75, 160}},
        Segment{"OctantShallowWestSouth", {100, 100}, {40, 125}},
        Segment{"OctantShallowWestNorth", {100, 100}, {40, 75}},
        Segment{"OctantSteepNorthWest", {100, 100}, {75, 40}},
        Segment{"OctantSteepNorthEast", {100, 100}, {125, 40}},
        Segment{"OctantShallowEastNorth", {100, 100}, {160, 75}},
        Segment{"TiesAtEveryOtherStep", {10, 10}, {90, 50}},
        Segment{"TiesWalkedBackwards", {90, 50}, {10, 10}},
        Segment{"SteepTies", {10, 10}, {40, 70}},
        Segment{"EndsOnTheLastColumn", {0, 0}, {199, 37}},
        Segment{"EndsJustOutside", {0, 199}, {200, 150}},
        Segment{"CrossesLeftEdge", {-50, 30}, {80, 61}},
        Segment{"CrossesRightEdge", {150, 40}, {263, 93}},
        Segment{"CrossesTopEdge", {60, -41}, {93, 70}},
        Segment{"CrossesBottomEdge", {120, 150}, {141, 263}},
        Segment{"CornerToCornerFromOutside", {-100, -97}, {300, 301}},
        Segment{"SteepLeavesThroughTheRightEdge", {190, 10}, {215, 100}},
        Segment{"SteepLeavesThroughTheLeftEdge", {10, 10}, {-15, 100}},
        Segment{"SteepEntersThroughTheLeftEdge", {-15, 100}, {10, 190}},
        Segment{"ShallowLeavesThroughTheBottomEdge", {10, 190}, {100, 215}},
        Segment{"ShallowLeavesThroughTheTopEdge", {100, 10}, {190, -15}},
        Segment{"StartsOutsideBelowLeft", {-31, 251}, {50, 150}},
        Segment{"StartsOutsideAboveRight", {260, -17}, {120, 90}},
        Segment{"GrazesTheCorner", {190, -10}, {210, 10}},
        Segment{"EntirelyOutside", {-10, -10}, {-100, 50}},
        Segment{"AlongTheTopEdgeOutside", {-5, -1}, {205, -1}},
        Segment{"FarEastNearlyFlat", {0, 100}, {kFar, 101}},
        Segment{"FarEastShallow", {0, 17}, {kFar, 1'234'567'891}},
        Segment{"FarWestHuge", {-kFar, 37}, {kFar, 163}},
        Segment{"FarDiagonal", {-kFar, -kFar + 50}, {kFar, kFar + 50}},
        Segment{"FarSteep", {57, -kFar}, {143, kFar}},
        Segment{"FarSteepOffCentre", {-kFar, -kFar}, {kFar - 12345, kFar}},
        Segment{"FromFarToInside", {-kFar, kFar}, {120, 80}},
        Segment{"FromInsideToFar", {120, 80}, {-kFar, kFar}},
        Segment{"AcrossTheWholeIntRange", {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}},
        Segment{"IntExtremesNearlyFlat", {INT_MIN, 5}, {INT_MAX, 190}},
        Segment{"IntExtremesSteep", {3, INT_MAX}, {196, INT_MIN}}),
    [](const ::testing::TestParamInfo<Segment>& info) { return std::string(info.param.name); });

// The rounding at exact halves, spelled out: the line from (10,10) to (14,12) passes exactly
// between two rows at x = 11 and at x = 13, and the pixel is taken one row further from the
// start. Walked the other way the same halves round towards (10,10) instead.
TEST(ThinLineTies, HalvesRoundAwayFromTheStart)
{
    // With dx = 4 and dy = 2 the true rows at x = 10 to 13 are 10, 10.5, 11 and 11.5, which become
    // 10, 11, 11 and 12. The end (14,12) is left out.
    EXPECT_EQ(drawThinLine({10, 10}, {14, 12}), (PixelSet{{10, 10}, {11, 11}, {12, 11}, {13, 12}}));
    EXPECT_EQ(drawThinLine({14, 12}, {10, 10}), (PixelSet{{14, 12}, {13, 11}, {12, 11}, {11, 10}}));
    // The steep case swaps the roles of x and y: the halves now fall at y = 11 and y = 13, and the
    // column moves on there.
    EXPECT_EQ(drawThinLine({10, 10}, {12, 14}), (PixelSet{{10, 10}, {11, 11}, {11, 12}, {12, 13}}));
}

// The table above is only worth something if the comparison can fail: a reference with the
// other tie rule, or one that keeps the end point, must be told apart from what is drawn.
TEST(ThinLineTies, ComparisonRejectsAWrongReference)
{
    // A slope of exactly one half puts a tie at every odd step, so the two tie rules must give
    // different sets.
    const PixelSet got = drawThinLine({10, 10}, {90, 50});
    const PixelSet otherTies = referenceLine(10, 10, 90, 50, 200, 200, {Ties::TowardStart, false});
    const PixelSet withEnd = referenceLine(10, 10, 90, 50, 200, 200, {Ties::AwayFromStart, true});
    EXPECT_NE(differences(got, otherTies), "");
    // The exact text matters, trailing space included: it proves that the end point is the sole
    // difference between the two sets.
    EXPECT_EQ(differences(got, withEnd), "missing (90,50) ");
}

TEST(ThinLinePosition, LineToMovesThePositionAndTheNextLineStartsThere)
{
    Surface s;
    s.moveTo(20, 30);
    EXPECT_EQ(s.position(), (Point{20, 30}));
    s.lineTo(kFar, -kFar);
    // The position is the end point as given, not the point where the line leaves the picture.
    EXPECT_EQ(s.position(), (Point{kFar, -kFar}));
    s.moveTo(10, 10);
    s.lineTo(60, 10);
    s.lineTo(60, 40);
    PixelSet want = referenceLine(10, 10, 60, 10, 200, 200);
    // The first of these two lines leaves out (60,10) as its end, and this one paints it as its
    // start, so the corner has no hole.
    const PixelSet second = referenceLine(60, 10, 60, 40, 200, 200);
    // The far line belongs in the expected set as well, because all three were drawn on the same
    // surface. It runs up and to the right from (20,30) until it leaves through the top.
    const PixelSet first = referenceLine(20, 30, kFar, -kFar, 200, 200);
    want.insert(second.begin(), second.end());
    want.insert(first.begin(), first.end());
    EXPECT_EQ(differences(paintedPixels(s), want), "");
    EXPECT_EQ(s.position(), (Point{60, 40}));
}

TEST(ThinLineColour, PaintsThePenColourExactly)
{
    Surface s;
    s.setPenColor(rgb(1, 2, 254));
    s.moveTo(0, 5);
    s.lineTo(10, 5);
    EXPECT_EQ(s.pixel(3, 5), rgb(1, 2, 254));
    // A stored pixel has 0xFF in its top byte, then red, green and blue: 1, 2 and 254 give 01, 02
    // and FE.
    EXPECT_EQ(s.row(5)[3], 0xFF0102FEu);
    EXPECT_EQ(s.row(5)[10], 0xFFFFFFFFu);
}

} // namespace
} // namespace fig::test
