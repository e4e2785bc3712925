#pragma once

#include "PointerRules.h"

namespace fig::toolkit {

// A finger on the drawing area, in place of a mouse. A finger has one button only, so the
// press waits until the finger says what it means: lifted or moved beyond the slop first, it
// is the left button pressed where it came down (a click, or a stroke to where it lifts);
// held still for the long-press time, it is the right button pressed there, which stamps, as
// a long press stands for the right button across the desktop. Its release is then the release
// of that button, with the rules of PointerRules for each.
class TouchPress {
public:
    explicit TouchPress(PointerRules& rules) : rules_(rules) {}

    // The finger comes down; `slop` is how far, in either direction, it may wander and still
    // count as held still. Returns whether the press waits, so that the long-press time is
    // to be counted; a finger down elsewhere in the window is a left press there at once.
    bool down(int x, int y, bool markedAsDoubleClick, bool overArea, int slop)
    {
        state_ = State::Waiting;
        x_ = x;
        y_ = y;
        marked_ = markedAsDoubleClick;
        slop_ = slop;
        if (!overArea) {
            state_ = State::Left;
            rules_.press(MouseButton::mbLeft, x, y, markedAsDoubleClick, false);
        }
        return state_ == State::Waiting;
    }

    void moved(int x, int y)
    {
        if (state_ == State::Waiting && (distance(x, x_) > slop_ || distance(y, y_) > slop_))
            pressLeft();
    }

    // The long-press time has passed since the finger came down.
    void held()
    {
        if (state_ != State::Waiting)
            return;
        state_ = State::Right;
        rules_.press(MouseButton::mbRight, x_, y_, marked_, true);
    }

    // The finger lifts; `withinArea` says whether the point lies within the area, `overArea`
    // whether the area is the topmost control there (see PointerRules::release).
    void up(int x, int y, bool withinArea, bool overArea)
    {
        if (state_ == State::Waiting)
            pressLeft();
        const State was = state_;
        state_ = State::Up;
        if (was == State::Right)
            rules_.release(MouseButton::mbRight, x, y, overArea);
        else if (was == State::Left)
            rules_.release(MouseButton::mbLeft, x, y, withinArea);
    }

    // The desktop took the finger away: a press still waiting never happens, and one already
    // made gets no release, as when a mouse button is let go outside every window.
    void cancel() { state_ = State::Up; }

    // Whether a finger is down: its moves and its release belong here.
    bool down() const { return state_ != State::Up; }
    bool waiting() const { return state_ == State::Waiting; }

private:
    enum class State { Up, Waiting, Left, Right };

    static int distance(int a, int b) { return a > b ? a - b : b - a; }

    void pressLeft()
    {
        state_ = State::Left;
        rules_.press(MouseButton::mbLeft, x_, y_, marked_, true);
    }

    PointerRules& rules_;
    State state_ = State::Up;
    int x_ = 0, y_ = 0;
    bool marked_ = false;
    int slop_ = 0;
};

} // namespace fig::toolkit
