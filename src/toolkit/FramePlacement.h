#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace fig::toolkit {

// The whole desktop: the union of every screen's area, the room panels take included.
QRect wholeDesktop();

// Moves a top-level window that is about to be mapped so that the window as the user sees
// it, the window manager's frame included, is centred on `area`. On X11 the frame is asked
// of the window manager before the window is mapped, so that the window appears in its place
// at once instead of jumping there; with no window manager there is no frame and the window
// itself is centred. On Wayland the compositor places windows, and nothing is done.
void centreFrameOn(QWidget* window, const QRect& area);
// The same with the frame already known, as frameAround gives it.
void centreFrameOn(QWidget* window, const QRect& area, const QMargins& frame);

// The frame the window manager will draw around the window, asked of it before the window is
// mapped (waiting a little for the answer); none on Wayland, without a manager, or when the
// manager does not answer.
QMargins frameAround(QWidget* window);

} // namespace fig::toolkit
