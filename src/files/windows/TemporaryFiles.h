#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fig::windows {

// The name of a new temporary file of this process: ".figuretas-<pid>-<count>-<ticks>.tmp", as
// on Linux. It is short whatever the length of the target's name, so that a name at the file
// system's limit fails at the rename rather than being saved under a shortened name; the
// process number in it tells a later save whether its writer still runs.
std::wstring temporaryName();

// The process number in a name made by temporaryName(), or 0 for any other name.
std::uint32_t writerOfTemporary(std::wstring_view name);

// Removes from `folder` (a system path, WideNames.h) the temporary files whose writer has
// ended: a save cut short between closing its file and replacing the drawing, a logout or a
// power cut leaves them behind (a save killed while writing leaves none: its file is deleted
// when the system closes it). Only regular files named exactly as temporaryName() names them
// go, never one of this process, never one whose writer still runs (by its number, or by the
// file being open: a writer holds its file open without letting others delete it until it has
// written it whole), and never one last written less than kYoungTemporary before `now`, the
// last-write time of a file just written in that folder (the folder's own clock, which on a
// network share is the server's). Nothing here can make a save fail.
void removeEndedTemporaries(const std::wstring& folder, std::uint64_t now);

// How long a temporary file stays whatever its writer's number says: a save on another
// machine sharing the folder has a number that means nothing here, and closes its file an
// instant before replacing the drawing with it. Ten minutes, in FILETIME's 100 ns units.
inline constexpr std::uint64_t kYoungTemporary = 10ull * 60 * 10'000'000;

} // namespace fig::windows
