/*
 * Feeds finger reports to TouchPress and compares the button calls that come out of PointerRules
 * with a written list. A finger that comes down presses nothing at first; a move beyond the slop
 * or a lift turns it into a left press, and being held still turns it into a right one. run joins
 * the two classes, with handlers that record each call, and the second test checks the answer of
 * down, which says whether to wait for a long press.
 */
#include "toolkit/TouchPress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fig::toolkit {
namespace {

using Calls = std::vector<std::string>;

// One report of a finger, as the drawing area passes it on.
struct Finger {
    // Held stands for the long-press time running out. No clock runs here: the sequence itself
    // says when that happens.
    enum Kind { Down, MarkedDown, DownAway, Move, Held, Up, UpAway, Cancel } kind;
    // Held and Cancel carry no position; run does not read these for them.
    int x = 0, y = 0;
};

Finger fingerDown(int x, int y) { return {Finger::Down, x, y}; }
Finger markedDown(int x, int y) { return {Finger::MarkedDown, x, y}; }
Finger downAway(int x, int y) { return {Finger::DownAway, x, y}; }
Finger moveTo(int x, int y) { return {Finger::Move, x, y}; }
const Finger held{Finger::Held};
Finger up(int x, int y) { return {Finger::Up, x, y}; }
Finger upAway(int x, int y) { return {Finger::UpAway, x, y}; }
const Finger cancel{Finger::Cancel};

// The distance a finger may wander on either axis and still count as held still.
constexpr int kSlop = 10;

// If timed is given, it receives the result of the last down in the sequence; a sequence without
// one leaves it untouched.
Calls run(const std::vector<Finger>& fingers, bool* timed = nullptr)
{
    Calls calls;
    auto record = [&](const char* what) {
        return [&calls, what](MouseButton b, int x, int y) {
            calls.push_back(std::string(what) + (b == MouseButton::mbLeft ? " left " : " right ") + std::to_string(x)
                            + "," + std::to_string(y));
        };
    };
    PointerRules rules({record("down"),
                        [&] {
                            calls.push_back("click");
                            return true;
                        },
                        record("up")});
    // run calls nothing on rules directly, so every recorded call was caused through touch.
    TouchPress touch(rules);
    for (const Finger& f : fingers) {
        switch (f.kind) {
        case Finger::Down:
        case Finger::MarkedDown:
        case Finger::DownAway: {
            // One call serves all three kinds of down: only MarkedDown sets the marked flag, and
            // only DownAway clears the one for being over the area.
            const bool waits = touch.down(f.x, f.y, f.kind == Finger::MarkedDown, f.kind != Finger::DownAway, kSlop);
            if (timed)
                *timed = waits;
            break;
        }
        case Finger::Move: touch.moved(f.x, f.y); break;
        case Finger::Held: touch.held(); break;
        case Finger::Up: touch.up(f.x, f.y, true, true); break;
        case Finger::UpAway: touch.up(f.x, f.y, false, false); break;
        case Finger::Cancel: touch.cancel(); break;
        }
    }
    return calls;
}

TEST(TouchPress, FingerSequencesMakeTheseHandlerCalls)
{
    struct Case {
        const char* what;
        std::vector<Finger> fingers;
        Calls calls;
    };
    // The slop is measured per axis and includes its limit: from 50,50 a move to 60,40 is 10 each
    // way and still allows the long press, while 50,61 is 11 down and starts a stroke. Either way
    // the press is reported at 50,50, where the finger came down, and the release where it lifted.
    // Once the finger is a stroke or a long press, later moves and held reports do not change
    // that.
    const Case cases[] = {
        {"a tap", {fingerDown(5, 6), up(5, 6)}, {"down left 5,6", "click", "up left 5,6"}},
        {"nothing is pressed while the finger has not said what it means", {fingerDown(5, 6), moveTo(15, 16)}, {}},
        {"a move of the slop in both directions is still a press held still",
         {fingerDown(50, 50), moveTo(60, 40), held, up(60, 40)},
         {"down right 50,50", "up right 60,40"}},
        {"one pixel beyond the slop makes a stroke from where the finger came down",
         {fingerDown(50, 50), moveTo(50, 61), held, up(80, 90)},
         {"down left 50,50", "click", "up left 80,90"}},
        {"moves after a long press change nothing", {fingerDown(50, 50), held, moveTo(90, 90), held, up(90, 90)},
         {"down right 50,50", "up right 90,90"}},
        {"a long press lifted away from the area", {fingerDown(50, 50), held, upAway(400, 50)},
         {"down right 50,50"}},
        {"the second tap of a double tap takes no click",
         {fingerDown(5, 6), up(5, 6), markedDown(5, 7), up(5, 7)},
         {"down left 5,6", "click", "up left 5,6", "down left 5,7", "up left 5,7"}},
        {"a finger down elsewhere presses nothing on the area, held or not",
         {downAway(300, 20), held, moveTo(10, 10), upAway(300, 20)},
         {}},
        {"a cancelled finger never stamps", {fingerDown(50, 50), cancel, held}, {}},
        {"a cancelled stroke gets no release", {fingerDown(50, 50), moveTo(90, 50), cancel, up(90, 50)},
         {"down left 50,50"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.fingers), c.calls) << c.what;
}

TEST(TouchPress, OnlyAFingerOnTheAreaWaitsForTheLongPress)
{
    // Starts false, so the true below must come from down; the second run then has to overwrite
    // that true.
    bool timed = false;
    run({fingerDown(5, 5)}, &timed);
    EXPECT_TRUE(timed);
    run({downAway(5, 5)}, &timed);
    EXPECT_FALSE(timed);
}

} // namespace
} // namespace fig::toolkit
