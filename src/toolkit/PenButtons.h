#pragma once

#include "PointerRules.h"

#include <optional>

namespace fig::toolkit {

// The buttons of a pen, as the mouse buttons the drawing area knows: the tip is the left
// button, and a barrel button the right one, whether it is pressed before the tip touches or
// while it does. A barrel button held while the tip touches makes one right press, not a
// right and a left one, and its release comes once the last of them lets go.
class PenButtons {
public:
    enum class Part { Tip, Barrel };

    // A part pressed; `barrelHeld` says whether a barrel button is held, this one aside.
    // Returns the mouse button pressed, if any.
    std::optional<MouseButton> press(Part part, bool barrelHeld)
    {
        if (part == Part::Tip && !barrelHeld && !right_) {
            left_ = true;
            return MouseButton::mbLeft;
        }
        if (part == Part::Tip)
            tipInRight_ = true;
        if (right_)
            return std::nullopt;
        right_ = true;
        return MouseButton::mbRight;
    }

    // A part released; `barrelHeld` and `tipDown` say what the pen still holds after it.
    // Returns the mouse button released, if any.
    std::optional<MouseButton> release(Part part, bool barrelHeld, bool tipDown)
    {
        if (part == Part::Tip && left_) {
            left_ = false;
            return MouseButton::mbLeft;
        }
        if (part == Part::Tip)
            tipInRight_ = false;
        if (!right_ || barrelHeld || (tipDown && tipInRight_))
            return std::nullopt;
        right_ = false;
        tipInRight_ = false;
        return MouseButton::mbRight;
    }

private:
    bool left_ = false;
    bool right_ = false;
    bool tipInRight_ = false;
};

} // namespace fig::toolkit
