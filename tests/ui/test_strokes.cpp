#include "UiFixture.h"

#include "../../src/files/DrawingFiles.h"
#include "../unit/drawing/Pixels.h"
#include "../unit/drawing/ReferenceLine.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace fig::test {
namespace {

class Strokes : public UiTest {};

TEST_F(Strokes, LeftPressAndReleasePaintsTheSegmentThenPintadoThenTheStrokeSound)
{
    journal.clear();
    stroke(10, 10, 60, 80);
    EXPECT_EQ(differences(pixelsIn(canvas(), clBlack), referenceLine(10, 10, 60, 80, 200, 200)), "");
    EXPECT_EQ(pixel(10, 10), clBlack);
    EXPECT_EQ(pixel(60, 80), clWhite);  // the end point is left out
    EXPECT_EQ(journal.events, QStringList({"status:  PINTADO", "stroke"}));
    EXPECT_TRUE(Trazando);
}

TEST_F(Strokes, HeadStampAt100FillsItsBoxWithAnOutlineAndAWhiteInside)
{
    journal.clear();
    clickOnDrawing(Qt::RightButton, 100, 100);
    const PixelSet outline = pixelsIn(canvas(), clBlack);
    ASSERT_FALSE(outline.empty());
    int left = 1000, top = 1000, right = -1, bottom = -1;
    for (auto [x, y] : outline) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    // Box left 100, top 100, right 125, bottom 126, the right and bottom edges exclusive.
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(right, 124);
    EXPECT_EQ(bottom, 125);
    EXPECT_EQ(pixel(112, 113), clWhite);
    EXPECT_EQ(journal.events, QStringList({"status:  PINTADO", "stroke"}));
    EXPECT_FALSE(Trazando);
}

// The head stamp takes the pen's style: with the dashed line type chosen, its outline shows
// dashes and white gaps where the solid head shows an unbroken outline.
TEST_F(Strokes, DashedHeadStampShowsDashesAndGaps)
{
    clickOnDrawing(Qt::RightButton, 20, 20);
    const PixelSet solid = pixelsIn(canvas(), clBlack);
    clickControl("Image5");
    clickOnDrawing(Qt::RightButton, 100, 100);
    PixelSet dashed;
    for (auto [x, y] : pixelsIn(canvas(), clBlack))
        if (x >= 100)
            dashed.insert({x - 80, y - 80});
    EXPECT_FALSE(dashed.empty());
    EXPECT_LT(dashed.size(), solid.size());
    for (const auto& p : dashed)
        EXPECT_TRUE(solid.count(p)) << "dashes lie on the solid outline";
    EXPECT_EQ(pixel(112, 100), clBlack) << "the pattern starts at the top middle";
}

TEST_F(Strokes, LeftReleaseOutsideTheAreaIsClippedAndTakesNoSnapshot)
{
    QFile::remove(work->path("bases/Temp.bmp"));
    pressOnDrawing(Qt::LeftButton, 100, 100);
    releaseAt(Qt::LeftButton, QPoint(16 + 300, 48 + 100));  // over the option frames
    EXPECT_EQ(differences(pixelsIn(canvas(), clBlack), referenceLine(100, 100, 300, 100, 200, 200)), "");
    EXPECT_FALSE(QFile::exists(work->path("bases/Temp.bmp")));
    EXPECT_EQ(status(), QStringLiteral("  PINTADO"));
}

TEST_F(Strokes, RightPressInsideReleasedOutsideStampsButSaysNothing)
{
    journal.clear();
    pressOnDrawing(Qt::RightButton, 50, 50);
    releaseAt(Qt::RightButton, QPoint(400, 300));
    EXPECT_EQ(pixel(50, 62), clBlack);  // the disc's left edge
    EXPECT_TRUE(journal.events.isEmpty());
}

TEST_F(Strokes, RightPressElsewhereReleasedOverTheAreaCountsAsARelease)
{
    stroke(20, 20, 40, 20);
    journal.clear();
    pressAt(Qt::RightButton, QPoint(500, 150));  // on the right-button frame
    releaseOnDrawing(Qt::RightButton, 40, 60);
    // Trazando is still set: the release paints on from the end of the last segment.
    EXPECT_EQ(pixel(40, 40), clBlack);
    EXPECT_EQ(journal.events, QStringList({"status:  PINTADO", "stroke"}));
}

TEST_F(Strokes, DoubleClickGivesTwoSegmentsAndOnlyOneSnapshot)
{
    // A real double-click: the second press comes soon after and within a few pixels of
    // the first, so the window system turns it into a double-click.
    QWindow* w = Form1->windowHandle();
    const QPoint origin(16, 48);
    auto send = [&](QPoint p, Qt::MouseButtons state, QEvent::Type type, int time) {
        qt_handleMouseEvent(w, origin + p, w->mapToGlobal(origin + p), state, Qt::LeftButton, type, {}, time);
        QApplication::processEvents();
    };
    const int t0 = 1000000;
    send({50, 150}, Qt::LeftButton, QEvent::MouseButtonPress, t0);
    send({53, 150}, Qt::NoButton, QEvent::MouseButtonRelease, t0 + 10);
    const std::string firstSnapshot = work->bytesOf("bases/Temp.bmp");
    send({51, 151}, Qt::LeftButton, QEvent::MouseButtonPress, t0 + 20);
    send({51, 170}, Qt::NoButton, QEvent::MouseButtonRelease, t0 + 30);

    // Two segments, each from a press to the release after it.
    PixelSet segments = referenceLine(50, 150, 53, 150, 200, 200);
    segments.merge(referenceLine(51, 151, 51, 170, 200, 200));
    EXPECT_EQ(differences(pixelsIn(canvas(), clBlack), segments), "");
    // The snapshot still holds the drawing from before the first segment: the second
    // release took none.
    const Surface snapshot = loadDrawing("bases/Temp.bmp");
    EXPECT_EQ(snapshot.pixel(52, 150), clWhite);
    EXPECT_TRUE(work->bytesOf("bases/Temp.bmp") == firstSnapshot);
}

// Two right clicks at one spot within the same millisecond are two clicks: each release
// counts once, however alike their time stamps and positions are.
TEST_F(Strokes, TwoRightClicksInOneMillisecondBothCount)
{
    QWindow* w = Form1->windowHandle();
    const QPoint at = QPoint(16, 48) + QPoint(100, 100);
    auto send = [&](Qt::MouseButtons state, QEvent::Type type) {
        qt_handleMouseEvent(w, at, w->mapToGlobal(at), state, Qt::RightButton, type, {}, 2000000);
        QApplication::processEvents();
    };
    journal.clear();
    for (int click = 0; click < 2; ++click) {
        send(Qt::RightButton, QEvent::MouseButtonPress);
        send(Qt::NoButton, QEvent::MouseButtonRelease);
    }
    EXPECT_EQ(journal.events, QStringList({"status:  PINTADO", "stroke", "status:  PINTADO", "stroke"}));
}

TEST_F(Strokes, MiddleClickAfterAStrokeJoinsASecondSegment)
{
    stroke(10, 100, 50, 100);
    clickOnDrawing(Qt::MiddleButton, 50, 150);
    PixelSet joined = referenceLine(10, 100, 50, 100, 200, 200);
    joined.merge(referenceLine(50, 100, 50, 150, 200, 200));
    EXPECT_EQ(differences(pixelsIn(canvas(), clBlack), joined), "");
}

TEST_F(Strokes, StampClearsTrazandoSoTheNextReleasePaintsNothing)
{
    stroke(10, 10, 30, 10);
    clickOnDrawing(Qt::RightButton, 150, 150);
    const PixelSet before = pixelsIn(canvas(), clBlack);
    clickOnDrawing(Qt::MiddleButton, 100, 10);
    EXPECT_EQ(pixelsIn(canvas(), clBlack), before);
    EXPECT_EQ(status(), QStringLiteral("  PINTADO"));
}

TEST_F(Strokes, EraserStampLeavesThePenWhiteForTheNextStroke)
{
    stroke(10, 50, 190, 50);
    clickControl("RadioButton10");
    Form1->LabelrojoClick();
    clickOnDrawing(Qt::RightButton, 90, 40);
    EXPECT_EQ(pixel(100, 50), clWhite);  // the white disc covers the line
    EXPECT_EQ(canvas().penColor(), clWhite);
    EXPECT_EQ(shape("Shape12")->brushColor(), clWhite);
    stroke(10, 50, 60, 50);
    EXPECT_EQ(pixel(20, 50), clWhite);
}

TEST_F(Strokes, StampPenWidthAndBrushStaySetAfterwards)
{
    clickControl("Image4");  // width 3
    clickControl("RadioButton6");  // "Balon Basket": the pen reset brings width 1 anyway
    clickControl("Image3");  // width 2 again
    clickOnDrawing(Qt::RightButton, 100, 100);
    EXPECT_EQ(canvas().penWidth(), 1);
    EXPECT_EQ(canvas().brushColor(), clRed);
    EXPECT_EQ(pixel(112, 113), clRed);
}

TEST_F(Strokes, StampNearTheEdgesIsClipped)
{
    clickOnDrawing(Qt::RightButton, 190, 190);
    // Only the disc's top-left part lies inside the drawing.
    int outline = 0;
    for (int y = 190; y < 200; ++y)
        for (int x = 190; x < 200; ++x)
            outline += pixel(x, y) == clBlack;
    EXPECT_GT(outline, 3);
    EXPECT_EQ(pixel(199, 199), clWhite);
    EXPECT_EQ(pixel(189, 199), clWhite);
    EXPECT_EQ(canvas().width(), 200);
}

TEST_F(Strokes, PressesOnTheFrameBarsOverColumnAndRowZeroDoNothing)
{
    journal.clear();
    pressOnDrawing(Qt::LeftButton, 0, 100);
    releaseOnDrawing(Qt::LeftButton, 100, 100);
    pressOnDrawing(Qt::RightButton, 100, 0);
    releaseAt(Qt::RightButton, QPoint(400, 300));
    EXPECT_TRUE(pixelsIn(canvas(), clBlack).empty());
    EXPECT_FALSE(Trazando);
    EXPECT_TRUE(journal.events.isEmpty());
}

TEST_F(Strokes, AReleaseFarBeyondTheEdgeIsPaintedToTheEdgeAtOnce)
{
    stroke(100, 100, 100, 100);
    // A release two thousand million pixels away must not freeze the program.
    Form1->Image1MouseUp(toolkit::MouseButton::mbMiddle, 2000000000, 100);
    EXPECT_EQ(pixel(199, 100), clBlack);
    EXPECT_EQ(pixel(100, 100), clBlack);
    EXPECT_EQ(canvas().position(), (Point{2000000000, 100}));
}

} // namespace
} // namespace fig::test
