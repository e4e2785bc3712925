#pragma once

#include <sys/stat.h>

namespace fig {

// The permission bits a file keeps when its contents change: all but the set-user-ID bit, and
// the set-group-ID bit of a group-executable file, which the system itself clears when anyone
// but root writes to a file. A save gives the new drawing the same bits whichever way it goes
// and whoever saves.
mode_t modeAfterWriting(mode_t mode);

// Gives the new file open as `to` what the file it replaces has, so that nobody gains or loses
// access by the save: the owner and group (`old`, the replaced file's status), the extended
// attributes, among them the access ACL, read from `from` (open for reading; -1 when it could
// not be opened so), and the permission bits (modeAfterWriting). Attributes the new file was
// given on creation and the old one lacks (an ACL from the folder's default ACL) go. False when
// the system does not let this process give all of it (a file of another user, a group the
// saver is not in, an attribute only root may set): the save then overwrites the old file in
// place instead of replacing it.
bool copyAttributes(int from, const struct stat& old, int to);

} // namespace fig
