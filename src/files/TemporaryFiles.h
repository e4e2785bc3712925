#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace fig {

// The name of a new temporary file of this process: ".figuretas-<pid>-<count>-<ticks>.tmp".
// It is short whatever the length of the target's name, so that a target name at the file
// system's limit fails at the rename rather than being saved under a shortened name; the
// process number in it tells a later save whether its writer still runs.
std::string temporaryName();

// The process number in a name made by temporaryName(), or 0 for any other name.
pid_t writerOfTemporary(std::string_view name);

// Removes from the folder open as `folder` the temporary files whose writer has ended: a save
// killed half-way, a logout or a power cut leaves them behind. Only regular files named exactly
// as temporaryName() names them go, and never one whose process still runs, as told by its
// number or by the lock its writer holds on it (which a writer seen under another number, in a
// container, holds too). Nothing here can make a save fail: what cannot be checked stays.
void removeEndedTemporaries(int folder);

// Marks the open temporary file `fd` as in use for as long as it stays open.
void holdTemporary(int fd);

} // namespace fig
