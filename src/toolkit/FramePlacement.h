#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

namespace fig::toolkit {

// The area a new window of the program is centred on: the whole screen, panels included, that
// the desktop puts new windows on.
QRect screenForNewWindows();

// Moves a top-level window that is about to be mapped so that the window as the user sees
// it, the window manager's frame included, is centred on `area`. On X11 the frame is asked
// of the window manager before the window is mapped, so that the window appears in its place
// at once instead of jumping there; with no window manager there is no frame and the window
// itself is centred. On Wayland the compositor places windows, and nothing is done.
// Returns false when the manager could not say what frame it will draw: the window was then
// centred as though it had none, and placeOnceFramed() puts it right once it is mapped. A
// manager whose early answer differs from the frame it then draws has the window centred
// again with the frame drawn, as it maps the window.
bool centreFrameOn(QWidget* window, const QRect& area);
// The same with the frame already known, as frameAround gives it.
void centreFrameOn(QWidget* window, const QRect& area, const QMargins& frame);

// The frame the window manager will draw around the window, in the program's pixels: asked of it before the window is
// mapped (waiting a little for the answer), or, from a manager that cannot say in advance, the
// frame it drew around the program's last framed window, all of which are framed alike. None
// on Wayland or without a manager; nothing when the manager has framed no window of ours yet.
std::optional<QMargins> frameAround(QWidget* window);

// The frame a manager that cannot say it in advance drew around the program's last framed
// window, if it has framed one; asks nothing.
std::optional<QMargins> frameDrawnBefore();

// For a mapped window that centreFrameOn() placed without knowing its frame: once the manager
// has drawn the frame, notes it for the windows that follow and centres the window on `area`
// with it. False while the manager has not framed the window yet, to be asked again later;
// true once placed, and where the program does not place its windows.
bool placeIfFramed(QWidget* window, const QRect& area);

// Whether the window stands where the program last put it, as the window system has it: a
// manager moves a window some time after it is asked to. True where the program does not
// place its windows.
bool standsWherePut(QWidget* window);

} // namespace fig::toolkit
