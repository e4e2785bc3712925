#pragma once

#include <optional>

namespace fig {

// One program per user and working folder: an icon clicked twice opens one window, since two
// programs in one folder would share one undo snapshot and undo each other's drawing.

// Claims the working folder before any window is made. When a program of this user already
// runs in it, that program is asked to bring its window forward and the status this start
// must end with is returned (0 once it was asked, 1 when it never answered); nothing when
// this start is the folder's program and goes on. `executable` is argv[0], which names the
// program in what it writes to the standard error.
std::optional<int> endForRunningProgram(const char* executable);

// From now on a later start's request brings the program's front window forward, from the
// event loop. Needs the application object; does nothing when the folder was not claimed.
void answerLaterStarts();

// Tells the system which window later starts bring forward, where it is the system that
// does so; call once the main window is shown.
void publishMainWindow();

} // namespace fig
