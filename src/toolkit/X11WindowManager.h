#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace fig::toolkit {

// What the program asks of the X11 window manager, and learns from it, for its fixed-size
// windows. Off X11 both do nothing.

// Asks, before the window is mapped, for a frame that moves and closes the window and does
// nothing else: no resizing, no minimise and no maximise box. Qt's own hints for a fixed-size
// window still offer resizing, which a strict window manager may show.
void x11AskForCloseBoxOnly(QWidget* window);

// Names the desktop entry the window belongs to (the application's desktop file name) in the
// properties KDE and GNOME read, so that the desktop shows the entry's name and icon for it.
void x11NameDesktopEntry(QWidget* window);

// The frame the X11 window manager puts, or will put, around a created top-level window:
// the left, top, right and bottom widths of its borders and title bar. With no window manager
// running the frame is empty. Before the window is first mapped the manager is asked for it
// (_NET_REQUEST_FRAME_EXTENTS) and its answer awaited for a moment. Nothing when the program
// is not on X11, or when the manager cannot say in time or answers with an empty frame.
std::optional<QMargins> x11FrameExtents(QWidget* window);

// Whether the program's windows are X11 windows, which it places itself.
bool x11Placed();

// Sends the requests waiting in the connection's buffer to the X server now.
void x11Flush();

// The frame a manager that cannot say it in advance (kwin, gnome-shell 48) has set by now on a
// window it has begun to manage; asks nothing and waits for nothing. Nothing off X11 or while
// the manager has not framed the window yet.
std::optional<QMargins> x11FrameExtentsSet(QWidget* window);

// Whether the X server has the window's own area where the program last put it: a manager
// moves a window some time after it is asked to. True off X11.
bool x11StandsWherePut(QWidget* window);

} // namespace fig::toolkit
