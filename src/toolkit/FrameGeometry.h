#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtMath>

namespace fig::toolkit {

// The arithmetic of placing a framed window, apart from asking the window manager.

// A window manager on X11 tells the frame in the X server's pixels, which on a scaled screen
// are device pixels, while the program's sizes and places are Qt's logical pixels: a frame
// 74 pixels high at twice the scale is 37 of the program's.
inline QMargins logicalFrame(const QMargins& device, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        return device;
    auto logical = [devicePixelRatio](int px) { return qRound(px / devicePixelRatio); };
    return QMargins(logical(device.left()), logical(device.top()), logical(device.right()), logical(device.bottom()));
}

// Where the client's top-left corner goes so that the client with its frame around it is
// centred on `area`; the window manager keeps the client's place and draws the frame around.
inline QPoint centredClientPosition(const QSize& client, const QMargins& frame, const QRect& area)
{
    QRect outer = QRect(QPoint(0, 0), client).marginsAdded(frame);
    outer.moveCenter(area.center());
    return outer.topLeft() + QPoint(frame.left(), frame.top());
}

// Whether a window placed at `placed` for `assumed` frame still stands where it was put, and
// so may be centred again now that the manager draws `drawn`: a window the user has moved
// since, or one whose frame was right, stays.
inline bool needsCentringAgain(const QPoint& placed, const QPoint& now, const QMargins& assumed, const QMargins& drawn)
{
    return placed == now && assumed != drawn && !drawn.isNull();
}

} // namespace fig::toolkit
