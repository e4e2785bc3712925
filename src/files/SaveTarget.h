#pragma once

#include <string>
#include <sys/stat.h>

namespace fig {

// The file a save replaces: the path itself, or, when the path is a symbolic link, the file at
// the end of its links, so that the links stay links and show the new drawing.
struct SaveTarget {
    // The path the links lead to, built from their texts without tidying ("Dibujos/../otra/a.bmp"):
    // tidying away ".." would be wrong where a folder on the way is itself a link.
    std::string path;
    bool throughLink = false;
    bool exists = false;
    // The file replaced, when it exists (never a link).
    struct stat info {};

    // The folder that holds the target, where its temporary file must be for the rename to be
    // atomic, and the target's own name in it.
    std::string folder() const;
    std::string name() const;
};

// Follows `path` through its symbolic links to the file a save there replaces. Throws Failure
// naming `path` for a link that leads to nothing (a save does not create a file under a name
// the user never gave), for more links in a row than the system itself follows (a loop), and
// for a name the system cannot look up.
SaveTarget findSaveTarget(const std::string& path);

} // namespace fig
