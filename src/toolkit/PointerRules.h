#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace fig::toolkit {

enum class MouseButton { mbLeft, mbRight, mbMiddle };

// Which presses and releases on the drawing area reach its handlers, and in what order; the
// widget only turns the window system's events into these calls.
//
// The left button holds the mouse from its press on the area to its release, wherever that
// release happens; the click handler runs first when that release is over the area, except
// for the second press of a double-click. A left press elsewhere holds nothing here. The right
// and middle buttons hold nothing: their presses and releases count only when they happen over
// the area, whether or not another button is held, and wherever that button was pressed.
class PointerRules {
public:
    // The click returns whether it ran to the end: a click that failed stops its release.
    struct Handlers {
        std::function<void(MouseButton, int x, int y)> mouseDown;
        std::function<bool()> click;
        std::function<void(MouseButton, int x, int y)> mouseUp;
    };

    explicit PointerRules(Handlers handlers) : handlers_(std::move(handlers)) {}

    // A press in the area's window; `overArea` says whether the area is the topmost control
    // under the pointer. No button for the ones the area does not know. The window system
    // may mark the second press of a double-click and then send the double-click for that
    // same press as well; either way it counts once, as a press whose release is no click.
    void press(std::optional<MouseButton> button, int x, int y, bool markedAsDoubleClick, bool overArea)
    {
        awaitingDoubleClick_ = markedAsDoubleClick;
        pressed(button, x, y, markedAsDoubleClick, overArea);
    }

    // The double-click, sent in place of its second press or after a press marked as such.
    void doubleClick(std::optional<MouseButton> button, int x, int y, bool overArea)
    {
        if (awaitingDoubleClick_) {
            awaitingDoubleClick_ = false;
            return;
        }
        pressed(button, x, y, true, overArea);
    }

    // A release. For the left button, which the area holds, `overArea` says whether the
    // point lies within the area; for the others, whether the area is the topmost control
    // under the pointer.
    void release(MouseButton button, int x, int y, bool overArea)
    {
        if (button != MouseButton::mbLeft) {
            if (overArea)
                call(handlers_.mouseUp, button, x, y);
            return;
        }
        if (!leftHeld_)
            return;
        leftHeld_ = false;
        const bool click = leftMayClick_ && overArea;
        leftMayClick_ = false;
        if (click && handlers_.click && !handlers_.click())
            return;
        call(handlers_.mouseUp, button, x, y);
    }

private:
    void pressed(std::optional<MouseButton> button, int x, int y, bool secondOfDoubleClick, bool overArea)
    {
        if (!button)
            return;
        if (*button == MouseButton::mbLeft) {
            leftHeld_ = overArea;
            leftMayClick_ = overArea && !secondOfDoubleClick;
        }
        if (overArea)
            call(handlers_.mouseDown, *button, x, y);
    }

    static void call(const std::function<void(MouseButton, int, int)>& handler, MouseButton button, int x, int y)
    {
        if (handler)
            handler(button, x, y);
    }

    Handlers handlers_;
    bool leftHeld_ = false;
    bool leftMayClick_ = false;
    bool awaitingDoubleClick_ = false;
};

} // namespace fig::toolkit
