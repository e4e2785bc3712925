#pragma once

#include "Descriptor.h"

#include <string>
#include <sys/stat.h>

namespace fig {

// The file a save replaces, found once: the folder that holds it, open, and its name in that
// folder. Every later step of the save works through the open folder, so that renaming or
// swapping a folder on the way afterwards cannot send the save anywhere else.
struct SaveTarget {
    // The folder that holds the target (open for lookups only), where its temporary file must
    // be for the rename to be atomic.
    Descriptor folder;
    // The target's own name in that folder: one name, never a path.
    std::string name;
    // The path the links lead to, for messages, built from their texts without tidying
    // ("Dibujos/../otra/a.bmp"): tidying away ".." would be wrong where a folder on the way is
    // itself a link.
    std::string path;
    bool throughLink = false;
    bool exists = false;
    // What stood at the name when it was checked (never a link): the save replaces exactly this
    // object, and refuses when another has taken its place.
    struct stat info {};
};

// Follows `path`, name by name from the working folder (or from "/"), through its symbolic links
// to the file a save there replaces. A link is followed only where it cannot have been planted
// by another user to turn the save onto a file of the saver's (see FollowedLinks.h). Throws
// Failure naming `path` for a link that leads to nothing (a save does not create a file under a
// name the user never gave), for more links in a row than the system itself follows (a loop),
// for a path that names a folder, and for a name the system cannot look up.
SaveTarget findSaveTarget(const std::string& path);

} // namespace fig
