/*
 * Checks the arithmetic that places a window so that its frame, not just its client area, is
 * centred on a screen. logicalFrame turns device-pixel margins into logical ones,
 * centredClientPosition uses such margins to place the client, and needsCentringAgain decides
 * whether a placement made with an assumed frame must be repeated. The last test chains all three.
 */
#include "toolkit/FrameGeometry.h"

#include <gtest/gtest.h>

namespace fig::toolkit {
namespace {

TEST(FrameGeometry, TheManagersDevicePixelsBecomeTheProgramsLogicalOnes)
{
    struct Case {
        const char* what;
        QMargins device;
        qreal ratio;
        QMargins logical;
    };
    // Margins run left, top, right, bottom. Each side is divided by the ratio and rounded on its
    // own: at 1.5, 46 gives 30.67 and so 31, while at 2.0 a top of 75 gives 37.5 and so 38.
    const Case cases[] = {
        {"unscaled, the frame as told", {2, 30, 2, 2}, 1.0, {2, 30, 2, 2}},
        {"GNOME at 200 %, the frame it draws", {0, 74, 0, 0}, 2.0, {0, 37, 0, 0}},
        {"GNOME at 200 %, its early answer", {0, 88, 0, 0}, 2.0, {0, 44, 0, 0}},
        {"150 %, a third rounded away", {3, 46, 3, 4}, 1.5, {2, 31, 2, 3}},
        {"125 %, to the nearest pixel", {5, 46, 5, 5}, 1.25, {4, 37, 4, 4}},
        {"an odd frame at 200 % rounds half up", {1, 75, 1, 3}, 2.0, {1, 38, 1, 2}},
        {"no frame", {0, 0, 0, 0}, 2.0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logicalFrame(c.device, c.ratio), c.logical) << c.what;
}

TEST(FrameGeometry, TheClientStandsSoThatItsFrameIsCentred)
{
    struct Case {
        const char* what;
        QSize client;
        QMargins frame;
        QRect area;
        QPoint client_at;
    };
    // Half the space left around the outer rectangle, plus the frame's own left or top margin,
    // gives the client's corner. With a 37 pixel title bar, (1200 - 490) / 2 + 37 = 392; an odd
    // remainder is rounded down, as 747 / 2 gives 373.
    const Case cases[] = {
        {"no frame", {632, 453}, {}, {0, 0, 1600, 1200}, {484, 373}},
        {"a title bar pushes the client down by half of it", {632, 453}, {0, 37, 0, 0}, {0, 0, 1600, 1200}, {484, 392}},
        {"borders on every side", {632, 453}, {4, 30, 4, 4}, {0, 0, 1600, 1200}, {484, 386}},
        {"on a second screen to the right", {632, 453}, {0, 37, 0, 0}, {1920, 0, 1280, 1024}, {2244, 304}},
    };
    for (const Case& c : cases) {
        const QPoint at = centredClientPosition(c.client, c.frame, c.area);
        EXPECT_EQ(at, c.client_at) << c.what;
        const QRect outer = QRect(at, c.client).marginsAdded(c.frame);
        // An odd remainder cannot be split evenly, so the centres may differ by one pixel.
        EXPECT_LE(std::abs(outer.center().x() - c.area.center().x()), 1) << c.what;
        EXPECT_LE(std::abs(outer.center().y() - c.area.center().y()), 1) << c.what;
    }
}

// The GNOME 200 % figures: with the early answer taken for the drawn frame in the program's
// pixels, the window stood 25 pixels low; in logical pixels it stands 3 low until it is
// centred again with the frame drawn.
TEST(FrameGeometry, AnEarlyAnswerThatIsOffIsMendedByCentringAgain)
{
    const QSize client(632, 453);
    const QRect screen(0, 0, 1600, 1200);
    const QPoint right = centredClientPosition(client, logicalFrame({0, 74, 0, 0}, 2.0), screen);
    const QPoint early = centredClientPosition(client, logicalFrame({0, 88, 0, 0}, 2.0), screen);
    // Unscaled, 88 puts the client at 329 + 88 = 417 against the right 392. Scaled to 44 it stands
    // at 351 + 44 = 395, hence the 3 below.
    EXPECT_EQ(centredClientPosition(client, {0, 88, 0, 0}, screen).y() - right.y(), 25) << "the old fault";
    EXPECT_EQ(early.y() - right.y(), 3);

    struct Case {
        const char* what;
        QPoint now;
        QMargins assumed, drawn;
        bool again;
    };
    // Centring again needs all of these: the window still at the position it was given, a drawn
    // frame that differs from the assumed one, and a drawn frame that is not empty.
    const Case cases[] = {
        {"still where it was put, with a different frame drawn", early, {0, 44, 0, 0}, {0, 37, 0, 0}, true},
        {"the frame was right", early, {0, 37, 0, 0}, {0, 37, 0, 0}, false},
        {"moved by the user since", early + QPoint(0, 10), {0, 44, 0, 0}, {0, 37, 0, 0}, false},
        {"the manager took the frame away", early, {0, 44, 0, 0}, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(needsCentringAgain(early, c.now, c.assumed, c.drawn), c.again) << c.what;
}

} // namespace
} // namespace fig::toolkit
