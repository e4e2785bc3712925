#pragma once

#include <QRect>

class QWidget;

namespace fig::toolkit {

// The desktop's work area: the union of every screen's area, less what the window manager
// keeps free for panels. With no window manager it is the whole desktop.
QRect desktopWorkArea();

// Moves a top-level window that is about to be mapped so that the window as the user sees
// it, the window manager's frame included, is centred on `area`. On X11 the frame is asked
// of the window manager before the window is mapped, so that the window appears in its place
// at once instead of jumping there; with no window manager there is no frame and the window
// itself is centred. On Wayland the compositor places windows, and nothing is done.
void centreFrameOn(QWidget* window, const QRect& area);

} // namespace fig::toolkit
