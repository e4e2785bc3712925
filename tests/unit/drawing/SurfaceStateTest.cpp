/*
 * Checks what a Surface keeps besides its picture: size, tools, pen position, origin, revision
 * count, paint listener and the reported changed part. One table of operations, each marked as
 * painting or not, drives both the revision test and the listener test, so the two agree on what
 * counts as painting. The changed part is checked by comparing every pixel before and after an
 * operation. The remaining tests cover construction, including sizes and pixel lists that do not
 * fit, and painting on surfaces without pixels.
 */
#include "Pixels.h"

#include "drawing/Surface.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>

namespace fig::test {
namespace {

TEST(NewSurface, IsTwoHundredSquareWhiteWithDefaultTools)
{
    const Surface s;
    EXPECT_EQ(s.width(), 200);
    EXPECT_EQ(s.height(), 200);
    EXPECT_FALSE(s.empty());
    // ASSERT rather than EXPECT stops at the first wrong pixel instead of reporting up to 40,000
    // of them.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(s.row(y)[x], 0xFFFFFFFFu) << x << "," << y;
    EXPECT_EQ(s.penColor(), clBlack);
    EXPECT_EQ(s.penWidth(), 1);
    EXPECT_EQ(s.penStyle(), PenStyle::psSolid);
    EXPECT_EQ(s.brushColor(), clWhite);
    EXPECT_EQ(s.position(), (Point{0, 0}));
    EXPECT_FALSE(s.origin().has_value());
    EXPECT_EQ(s.revision(), 0u);
}

TEST(NewSurface, TakesAnySizeAndTreatsNegativeSizesAsEmpty)
{
    const Surface wide(320, 7);
    EXPECT_EQ(wide.width(), 320);
    EXPECT_EQ(wide.height(), 7);
    EXPECT_EQ(wide.row(6)[319], 0xFFFFFFFFu);

    // Either side being zero or negative is enough to make the surface empty, even when the other
    // is positive.
    const struct {
        int w, h;
    } empties[] = {{0, 0}, {-1, 10}, {10, -1}, {-5, -5}, {0, 10}};
    for (const auto& e : empties) {
        const Surface s(e.w, e.h);
        EXPECT_TRUE(s.empty()) << e.w << " x " << e.h;
        EXPECT_GE(s.width(), 0);
        EXPECT_GE(s.height(), 0);
    }
}

// The origin is whatever the maker of the surface keeps with it; the surface holds it as given.
TEST(SurfaceFromFile, StoresTheColoursWithTheOpaqueByteAndKeepsTheOrigin)
{
    // The colours are listed row by row, so the fourth one, 0x808000, is the pixel at (1,1).
    const Surface s(2, 2, {0x000000, 0x123456, 0xFFFFFF, 0x808000}, std::string("from a file"));
    EXPECT_EQ(s.row(0)[0], 0xFF000000u);
    EXPECT_EQ(s.row(0)[1], 0xFF123456u);
    EXPECT_EQ(s.row(1)[0], 0xFFFFFFFFu);
    EXPECT_EQ(s.pixel(1, 1), clOlive);
    EXPECT_EQ(std::any_cast<std::string>(s.origin()), "from a file");
    // Loading pixels through the constructor is not painting: the count starts at 0, as it does
    // for a blank surface.
    EXPECT_EQ(s.revision(), 0u);
    EXPECT_EQ(s.penColor(), clBlack);
    EXPECT_EQ(s.brushColor(), clWhite);
}

TEST(SurfaceFromFile, RefusesAPixelCountThatDoesNotMatchTheSize)
{
    EXPECT_THROW(Surface(2, 2, {1, 2, 3}, {}), std::invalid_argument);
    EXPECT_THROW(Surface(2, 2, {1, 2, 3, 4, 5}, {}), std::invalid_argument);
    // A negative width counts as zero, so this surface has no pixels and four colours are too
    // many. The empty list in the next case is the one that fits.
    EXPECT_THROW(Surface(-2, 2, {1, 2, 3, 4}, {}), std::invalid_argument);
    EXPECT_NO_THROW(Surface(-2, 2, {}, {}));
}

TEST(PenAndBrush, KeepTheColoursGivenWithoutTheTopByte)
{
    Surface s;
    s.setPenColor(clWhite);
    EXPECT_EQ(s.penColor(), clWhite);
    // The top byte 0xAB is dropped and the three colour bytes stay, so the colour read back
    // compares equal to a plain one.
    s.setPenColor(0xAB123456);
    EXPECT_EQ(s.penColor(), 0x123456u);
    s.setBrushColor(clSkyBlue);
    EXPECT_EQ(s.brushColor(), clSkyBlue);
    s.setPenWidth(3);
    s.setPenStyle(PenStyle::psDot);
    EXPECT_EQ(s.penWidth(), 3);
    EXPECT_EQ(s.penStyle(), PenStyle::psDot);
}

// One entry of the table below. The flag paints states whether a call must count as a revision and
// reach the listener, not whether it changes a visible pixel.
struct Operation {
    const char* name;
    std::function<void(Surface&)> run;
    bool paints;
};

// Entries run on a fresh surface with the pen at (0,0), which is why lineTo(0, 0) has zero length.
// A new painting method belongs here with true, a new setter with false; both tests that loop over
// the table then cover it.
const Operation kOperations[] = {
    {"lineTo", [](Surface& s) { s.lineTo(50, 60); }, true},
    {"zero-length lineTo", [](Surface& s) { s.lineTo(0, 0); }, true},
    {"lineTo wholly outside", [](Surface& s) { s.moveTo(-50, -50), s.lineTo(-10, -90); }, true},
    {"ellipse", [](Surface& s) { s.ellipse(1, 1, 5, 5); }, true},
    {"empty ellipse", [](Surface& s) { s.ellipse(5, 5, 5, 9); }, true},
    {"ellipse wholly outside", [](Surface& s) { s.ellipse(300, 300, 320, 320); }, true},
    {"fillRect", [](Surface& s) { s.fillRect(0, 0, 1, 1); }, true},
    {"fillRect wholly outside", [](Surface& s) { s.fillRect(-9, -9, -1, -1); }, true},
    {"moveTo", [](Surface& s) { s.moveTo(5, 5); }, false},
    {"setPenColor", [](Surface& s) { s.setPenColor(clRed); }, false},
    {"setPenWidth", [](Surface& s) { s.setPenWidth(2); }, false},
    {"setPenStyle", [](Surface& s) { s.setPenStyle(PenStyle::psDash); }, false},
    {"setBrushColor", [](Surface& s) { s.setBrushColor(clRed); }, false},
};

// Painting anything, even nothing visible, is a new revision of the drawing; choosing tools or
// moving the pen is not. The origin stays as it was given.
TEST(PaintingOperations, EachCountsARevisionButSettersDoNot)
{
    for (const auto& op : kOperations) {
        SCOPED_TRACE(op.name);
        // A 3 x 1 picture is enough, since the count must not depend on how much of the drawing
        // lands on it. The int 7 stands as the origin, to be found unchanged after both runs.
        Surface s(3, 1, {clWhite, clWhite, clWhite}, 7);
        op.run(s);
        EXPECT_EQ(s.revision(), op.paints ? 1u : 0u);
        // The second run shows that repeating an operation counts again, even where it paints the
        // same pixels, as fillRect does.
        op.run(s);
        EXPECT_EQ(s.revision(), op.paints ? 2u : 0u);
        EXPECT_EQ(std::any_cast<int>(s.origin()), 7);
    }
}

TEST(PaintingOperations, CallTheListenerOnceEach)
{
    for (const auto& op : kOperations) {
        SCOPED_TRACE(op.name);
        Surface s;
        int calls = 0;
        std::uint64_t revisionWhenCalled = 0;
        // The listener reads the revision during the call itself, so a surface that notified first
        // and counted afterwards would show 0 here instead of 1.
        s.setPaintListener([&] { ++calls, revisionWhenCalled = s.revision(); });
        op.run(s);
        EXPECT_EQ(calls, op.paints ? 1 : 0);
        EXPECT_EQ(revisionWhenCalled, op.paints ? 1u : 0u) << "the listener sees the drawing as it now is";
    }
}

TEST(PaintingOperations, ReportAChangedPartThatHoldsEveryPixelTheyChanged)
{
    // The window repaints only the reported part, so a changed pixel outside it would stay
    // stale on the screen. Each case starts from a blank drawing with a black pen.
    struct Case {
        const char* name;
        std::function<void(Surface&)> run;
    };
    // The cases include thick pens, reversed corners, a pen 40 wide centred on the last row and a
    // start far outside, where the reported part has to be clipped. The floor band sets a brush
    // colour because filling with the default white would change nothing on a blank drawing.
    const Case cases[] = {
        {"thin diagonal", [](Surface& s) { s.moveTo(20, 30), s.lineTo(180, 170); }},
        {"thick line up and left", [](Surface& s) { s.setPenWidth(3), s.moveTo(150, 120), s.lineTo(10, 5); }},
        {"widest pen at the edge", [](Surface& s) { s.setPenWidth(40), s.moveTo(0, 199), s.lineTo(199, 199); }},
        {"dashed line", [](Surface& s) { s.setPenStyle(PenStyle::psDash), s.moveTo(5, 100), s.lineTo(195, 110); }},
        {"line from far away", [](Surface& s) { s.moveTo(-2'000'000'000, 50), s.lineTo(60, 50); }},
        {"stamp", [](Surface& s) { s.setBrushColor(clRed), s.ellipse(90, 90, 115, 116); }},
        {"thick ellipse turned over", [](Surface& s) { s.setPenWidth(3), s.ellipse(60, 70, 20, 10); }},
        {"floor band", [](Surface& s) { s.setBrushColor(clOlive), s.fillRect(0, 180, 200, 200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        // The copy has to be taken before the operation runs, as it is what the changed pixels are
        // told from.
        const Surface before = s;
        c.run(s);
        const Rect r = s.lastChange();
        // The reported part must lie within the surface; right and bottom may equal its width and
        // height because they are exclusive.
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, s.width());
        EXPECT_LE(r.bottom, s.height());
        int changed = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (s.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    ASSERT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom) << x << "," << y;
                }
        // Guards the loop above, which would pass without checking anything if the operation had
        // left the drawing as it was.
        EXPECT_GT(changed, 0) << "nothing was painted; nothing is proved";
    }

    // A small stroke reports a small part, not the whole drawing.
    Surface s;
    s.moveTo(10, 10);
    s.lineTo(20, 12);
    const Rect r = s.lastChange();
    // Without this, reporting the whole surface each time would pass every case above. The line
    // covers 10 columns and at most 3 rows, so 200 leaves room for a margin yet is far below the
    // full 40,000.
    EXPECT_LE((r.right - r.left) * (r.bottom - r.top), 20 * 10);
}

TEST(PaintingOperations, AreHarmlessOnAnEmptySurface)
{
    // One side may be positive while the surface still has no pixels, so code that tests just the
    // width or just the height would be caught.
    for (const auto& size : {std::pair{0, 0}, std::pair{0, 50}, std::pair{50, 0}}) {
        Surface s(size.first, size.second);
        int calls = 0;
        s.setPaintListener([&] { ++calls; });
        for (int width : {1, 3}) {
            s.setPenWidth(width);
            s.moveTo(-10, -10);
            s.lineTo(10, 10);
            s.lineTo(-2'000'000'000, 2'000'000'000);
            s.ellipse(-5, -5, 5, 5);
            s.fillRect(-5, -5, 5, 5);
        }
        // The pen is still 3 wide from the loop, so this line and ellipse combine a dash style
        // with a thick pen.
        s.setPenStyle(PenStyle::psDash);
        s.lineTo(7, 7);
        s.ellipse(0, 0, 100, 100);
        // Each of the two widths makes four painting calls, two lines, an ellipse and a rectangle,
        // and the dashed line and ellipse add two: 2 * 4 + 2 = 10. The listener is called even
        // though there is nothing to paint on.
        EXPECT_EQ(calls, 10);
        EXPECT_TRUE(s.empty());
    }
}

} // namespace
} // namespace fig::test
