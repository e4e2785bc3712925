#pragma once

#include <QMargins>

#include <cstdint>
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
// left, top, right and bottom widths of its borders and title bar. On X11 with no window
// manager running the frame is empty. Before the window is first mapped the X11 manager is
// asked for it (_NET_REQUEST_FRAME_EXTENTS) and its answer awaited for a moment. Nothing on
// Wayland, or when the manager cannot say in time or answers with an empty frame. Windows
// knows the frame of a window as soon as the window exists.
std::optional<QMargins> frameExtentsInAdvance(QWidget* window);

// The frame a manager that cannot say it in advance (kwin, gnome-shell 48) sets on a window it
// has begun to manage, waited for a moment after the window was mapped. Nothing off X11 or in
// time, and nothing on Windows, which has told it in advance.
std::optional<QMargins> frameExtentsOnceFramed(QWidget* window);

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

} // namespace fig::toolkit
