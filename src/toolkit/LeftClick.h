#pragma once

#include <QMouseEvent>
#include <QRect>

namespace fig::toolkit {

// A click as labels and pictures know it: the left button pressed on the control and released
// over it. Other buttons neither make nor break one.
class LeftClick {
public:
    void press(const QMouseEvent* event)
    {
        if (event->button() == Qt::LeftButton)
            pressed_ = true;
    }

    // True when this release completes a click on a control of the given area.
    bool release(const QMouseEvent* event, const QRect& area)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        const bool click = pressed_ && area.contains(event->position().toPoint());
        pressed_ = false;
        return click;
    }

private:
    bool pressed_ = false;
};

} // namespace fig::toolkit
