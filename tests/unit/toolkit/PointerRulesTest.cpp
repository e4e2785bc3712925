/*
 * Feeds sequences of mouse events to PointerRules and compares the handler calls they cause, in
 * order, with a written list. For each row run builds a fresh PointerRules whose handlers append
 * text to one list, then passes the events on one by one. Together the rows fix how a press, a
 * marked press, a double-click and a release combine: a left release counts only after a left
 * press on the area, while a right release counts by where it happens.
 */
#include "toolkit/PointerRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fig::toolkit {
namespace {

using Calls = std::vector<std::string>;

// One event of the window system as the drawing area sees it.
struct Event {
    // Press and MarkedPress both end in PointerRules::press and differ only in the flag passed
    // there. A marked press is the second press of a double-click, which may be followed by a
    // DoubleClick event for the same press.
    enum Kind { Press, MarkedPress, DoubleClick, Release } kind;
    // Empty for a button that is none of the three. A Release must have a value here, because run
    // dereferences it without a check.
    std::optional<MouseButton> button;
    int x = 0, y = 0;
    bool overArea = true;  // the area is the topmost control under the pointer
};

constexpr auto L = MouseButton::mbLeft;
constexpr auto R = MouseButton::mbRight;
constexpr auto M = MouseButton::mbMiddle;
// Default-initialised, so it holds no value; that is how the tests hand over a button outside the
// left, right and middle ones.
constexpr std::optional<MouseButton> kOtherButton;  // the back button, say

Event press(std::optional<MouseButton> b, int x, int y) { return {Event::Press, b, x, y}; }
Event markedPress(std::optional<MouseButton> b, int x, int y) { return {Event::MarkedPress, b, x, y}; }
Event doubleClick(std::optional<MouseButton> b, int x, int y) { return {Event::DoubleClick, b, x, y}; }
// Takes a plain MouseButton where the press helpers take an optional, so a release built by these
// helpers has a button to dereference.
Event releaseOver(MouseButton b, int x, int y) { return {Event::Release, b, x, y, true}; }
Event releaseAway(MouseButton b, int x, int y) { return {Event::Release, b, x, y, false}; }
// The same over another control of the window, or with the pointer outside it.
Event pressAway(std::optional<MouseButton> b, int x, int y) { return {Event::Press, b, x, y, false}; }
Event markedPressAway(std::optional<MouseButton> b, int x, int y) { return {Event::MarkedPress, b, x, y, false}; }
Event doubleClickAway(std::optional<MouseButton> b, int x, int y) { return {Event::DoubleClick, b, x, y, false}; }

// Whatever is neither left nor right is written as middle.
const char* nameOf(MouseButton b) { return b == L ? "left" : b == R ? "right" : "middle"; }

struct Case {
    const char* what;
    std::vector<Event> events;
    Calls calls;
    // Makes the click handler report failure. The call is still recorded, so a failed click
    // appears in the expected list and the missing "up" after it shows the effect.
    bool clickFails = false;
};

// The handler calls a sequence of events makes, in order.
Calls run(const Case& c)
{
    Calls calls;
    // Builds a handler that writes its name, the button and the position, as in "down left 10,10".
    // The inner lambda copies the pointer what, since the outer parameter is gone by the time the
    // handler runs, but refers to calls so that all handlers fill the same list.
    auto record = [&](const char* what) {
        return [&calls, what](MouseButton b, int x, int y) {
            calls.push_back(std::string(what) + " " + nameOf(b) + " " + std::to_string(x) + "," + std::to_string(y));
            return true;
        };
    };
    // The handlers go in as down, click, up. Click gets no button or position, so its entry is the
    // bare word, and its result tells the rules whether the release may follow.
    PointerRules rules({record("down"), [&] {
                            calls.push_back("click");
                            return !c.clickFails;
                        },
                        record("up")});
    // The same rules object sees the whole sequence, because what a release does depends on the
    // presses before it.
    for (const Event& e : c.events) {
        switch (e.kind) {
        case Event::Press: rules.press(e.button, e.x, e.y, false, e.overArea); break;
        case Event::MarkedPress: rules.press(e.button, e.x, e.y, true, e.overArea); break;
        case Event::DoubleClick: rules.doubleClick(e.button, e.x, e.y, e.overArea); break;
        case Event::Release: rules.release(*e.button, e.x, e.y, e.overArea); break;
        }
    }
    return calls;
}

TEST(PointerRules, EventSequencesMakeTheseHandlerCalls)
{
    // For the left button, a press on the area gives "down", and its release gives "click" if over
    // the area and then "up" wherever it lands. A failed click drops the "up" but still ends the
    // press, so the next release gives nothing. The second press of a double-click gives one
    // "down" whether it comes as a marked press, a double-click or both, and its release has no
    // click. A right release over the area is reported even with no press before it, and one away
    // from the area is not. A press elsewhere leaves the state of a button held on the area alone.
    const Case cases[] = {
        {"a left stroke: click before the release",
         {press(L, 10, 10), releaseOver(L, 60, 80)},
         {"down left 10,10", "click", "up left 60,80"}},
        {"a left release outside the area: a release, no click",
         {press(L, 100, 100), releaseAway(L, 300, 100)},
         {"down left 100,100", "up left 300,100"}},
        {"a left release with no left press on the area",
         {releaseOver(L, 50, 50)},
         {}},
        {"one left press, one release: the second release is nothing",
         {press(L, 10, 10), releaseOver(L, 20, 20), releaseOver(L, 30, 30)},
         {"down left 10,10", "click", "up left 20,20"}},
        {"a failed click stops its release, and the button is let go",
         {press(L, 10, 10), releaseOver(L, 20, 20), releaseOver(L, 30, 30)},
         {"down left 10,10", "click"},
         true},
        {"a double-click whose second press comes as the double-click",
         {press(L, 50, 150), releaseOver(L, 53, 150), doubleClick(L, 51, 151), releaseOver(L, 51, 170)},
         {"down left 50,150", "click", "up left 53,150", "down left 51,151", "up left 51,170"}},
        {"a double-click whose second press is marked, then sent again as the double-click",
         {press(L, 50, 150), releaseOver(L, 53, 150), markedPress(L, 51, 151), doubleClick(L, 51, 151),
          releaseOver(L, 51, 170)},
         {"down left 50,150", "click", "up left 53,150", "down left 51,151", "up left 51,170"}},
        {"a right press on the area released away from it: the press only",
         {press(R, 50, 50), releaseAway(R, 400, 300)},
         {"down right 50,50"}},
        {"a right press elsewhere released over the area: the release only",
         {releaseOver(R, 40, 60)},
         {"up right 40,60"}},
        {"a middle click over the area",
         {press(M, 50, 150), releaseOver(M, 50, 150)},
         {"down middle 50,150", "up middle 50,150"}},
        {"right and middle double-clicks count every press and release, with no click",
         {press(R, 5, 5), releaseOver(R, 5, 5), markedPress(R, 5, 5), doubleClick(R, 5, 5), releaseOver(R, 5, 5),
          press(M, 7, 7), releaseOver(M, 7, 7), doubleClick(M, 7, 7), releaseOver(M, 7, 7)},
         {"down right 5,5", "up right 5,5", "down right 5,5", "up right 5,5", "down middle 7,7", "up middle 7,7",
          "down middle 7,7", "up middle 7,7"}},
        {"a right press while the left is held keeps the left click",
         {press(L, 10, 10), press(R, 20, 20), releaseAway(R, 20, 20), releaseOver(L, 30, 30)},
         {"down left 10,10", "down right 20,20", "click", "up left 30,30"}},
        {"a left click elsewhere while the right is held on the area reaches nothing",
         {press(R, 50, 50), pressAway(L, 284, 164), releaseAway(L, 284, 164), releaseAway(R, 284, 164),
          press(M, 150, 150), releaseOver(M, 150, 150)},
         {"down right 50,50", "down middle 150,150", "up middle 150,150"}},
        {"a left click elsewhere while the middle is held on the area reaches nothing",
         {press(M, 50, 50), pressAway(L, 284, 164), releaseAway(L, 284, 164), releaseOver(M, 60, 60)},
         {"down middle 50,50", "up middle 60,60"}},
        {"a left stroke on the area while the right is held from elsewhere",
         {pressAway(R, 284, 20), press(L, 20, 100), releaseOver(L, 100, 120), releaseOver(R, 100, 120)},
         {"down left 20,100", "click", "up left 100,120", "up right 100,120"}},
        {"a right click elsewhere while the left is held on the area: the stroke keeps its click",
         {press(L, 10, 10), pressAway(R, 300, 20), releaseAway(R, 300, 20), releaseOver(L, 30, 30)},
         {"down left 10,10", "click", "up left 30,30"}},
        {"a double-click elsewhere reaches nothing and leaves the next press on the area whole",
         {pressAway(L, 300, 20), releaseAway(L, 300, 20), markedPressAway(L, 300, 20), doubleClickAway(L, 300, 20),
          releaseAway(L, 300, 20), press(L, 10, 10), releaseOver(L, 20, 20)},
         {"down left 10,10", "click", "up left 20,20"}},
        {"other buttons are nothing, double-clicked or not",
         {press(kOtherButton, 5, 5), markedPress(kOtherButton, 5, 5), doubleClick(kOtherButton, 5, 5),
          doubleClick(kOtherButton, 5, 5)},
         {}},
    };
    // Each row gets its own rules and list, so no held button carries over from one row to the
    // next.
    for (const Case& c : cases)
        EXPECT_EQ(run(c), c.calls) << c.what;
}

} // namespace
} // namespace fig::toolkit
