#pragma once

#include <ctime>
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
// number or by the lock its writer holds on it from the file's creation until after its rename
// (which a writer seen under another number, in a container or on another machine sharing the
// folder, holds too). Names with this process's own number stay whatever their age: they are
// either this process's own or those of a process with the same number in another container,
// which may still run. `now` is the time of the folder's file system (the modification time of
// a file just made there, so that another machine's clock does not count); files last written
// less than kYoungTemporary before it stay. Nothing here can make a save fail: what cannot be
// checked stays.
void removeEndedTemporaries(int folder, std::time_t now);

// How long a temporary file stays whatever its writer's number says. A writer names its file an
// instant before it can lock it, and a folder mounted without locks across machines shows no
// lock at all; a save writes its file within seconds, so a file this young may be a save in
// progress. Ten minutes covers slow networks and leaves what a killed save left for the save
// after that.
inline constexpr std::time_t kYoungTemporary = 10 * 60;

// Marks the open temporary file `fd` (open for writing, which a lock on a network file system
// needs) as in use for as long as it stays open.
void holdTemporary(int fd);

} // namespace fig
