#pragma once

#include <QMargins>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace fig::toolkit {

// What the program asks of the system's window manager, and learns from it, for its
// fixed-size windows. On Debian that is the X11 window manager (src/system/linux), and off X11
// every one of these does nothing; on Windows it is Windows itself (src/system/windows).

// Asks, before the window is mapped, for a frame that moves and closes the window and does
// nothing else: no resizing, no minimise and no maximise box. Qt's own hints for a fixed-size
// window still offer resizing, which a strict window manager may show.
void askForCloseBoxOnly(QWidget* window);

// Names the desktop entry the window belongs to (the application's desktop file name) in the
// properties KDE and GNOME read, so that the desktop shows the entry's name and icon for it.
void nameDesktopEntry(QWidget* window);

// The frame the window manager puts, or will put, around a created top-level window: the
// left, top, right and bottom widths of its borders and title bar, in the window system's
// pixels (Qt's logical pixels times the screen's scale). On X11 with no window
// manager running the frame is empty. Before the window is first mapped the X11 manager is
// asked for it (_NET_REQUEST_FRAME_EXTENTS) and its answer awaited for a moment. Nothing on
// Wayland, or when the manager cannot say in time or answers with an empty frame. Windows
// knows the frame of a window as soon as the window exists.
std::optional<QMargins> frameExtentsInAdvance(QWidget* window);

// Whether the program's windows are X11 windows, which it places itself once mapped; not on
// Windows, which tells the frame in advance.
bool programPlacesMappedWindows();

// Sends the requests waiting in the connection's buffer to the X server now.
void flushWindowRequests();

// The frame a manager that cannot say it in advance (kwin, gnome-shell 48) has set by now on a
// window it has begun to manage; asks nothing and waits for nothing. Nothing off X11 or while
// the manager has not framed the window yet.
std::optional<QMargins> frameExtentsSet(QWidget* window);

// Whether the X server has the window's own area where the program last put it: a manager
// moves a window some time after it is asked to. True off X11.
bool windowSystemHasItWherePut(QWidget* window);

// Asks the window manager to make `window` the active window for the user's action at X server
// time `time`: a _NET_ACTIVE_WINDOW request as an application's (source 1), after the window's
// user time has been moved to that moment. Managers that prevent focus stealing weigh the time
// against the user's last action in the window that has the focus. False when the program is
// not on X11 or no running manager takes the request; nothing was sent then. Windows has no
// such request (false): Qt's activation asks Windows itself.
bool requestActivation(QWidget* window, std::uint32_t time);

// The X server's time now, for a start that has no window and no Qt yet: a property changed
// on a window of a connection of its own to $DISPLAY, whose change the server stamps with its
// time. Nothing when no X server can be reached, and nothing on Windows.
std::optional<std::uint32_t> serverTimeNow();

// Tells the desktop that the start named by the startup notification id `startupId` has
// ended, so that its launch feedback (a busy pointer, a button in the panel) stops at once
// rather than at its timeout: a start that hands over to the running program maps no window
// of its own, which would otherwise tell it. Through a connection of its own to $DISPLAY;
// nothing on Windows, whose busy pointer ends when the start ends.
void endStartupNotification(const std::string& startupId);

// Calls `framed` with each frame the X11 window manager sets on the created top-level window
// from now on, in the manager's pixels, for as long as `framed` returns true. An early answer to
// the frame request may differ from the frame the manager then draws (gnome-shell at 200 %
// answers 88 pixels for a title bar it draws 74 high). Off X11 nothing is followed.
void followFrameExtents(QWidget* window, std::function<bool(const QMargins&)> framed);

} // namespace fig::toolkit
