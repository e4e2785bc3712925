#pragma once

#include <sys/stat.h>

namespace fig {

// Whether a save may follow a symbolic link whose status is `link`, found in the folder whose
// status is `folder`. In a folder that others may write (a class share, a group folder, a
// sticky folder like /tmp) another user can plant a link under the name a save will use and
// have it overwrite a file of the saver's that they could never touch themselves. So a link is
// followed when the saver owns it, when the folder's owner owns it (the owner could replace the
// file anyway), or when nobody but the folder's owner may add names to the folder. This is the
// kernel's protected-symlinks rule, applied whatever the machine's setting, and widened from
// sticky world-writable folders to every folder its group or others may write, since a class
// folder shared through a group is where such a link would be planted.
bool mayFollowLink(const struct stat& link, const struct stat& folder);

} // namespace fig
