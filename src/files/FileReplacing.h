#pragma once

#include "Durability.h"

#include <cstdint>
#include <span>
#include <string>

namespace fig {

// Puts `bytes` at `path` so that the file there is, at every moment, either the old one whole
// or the new one whole: the bytes go to a new temporary file in the same folder, are flushed to
// the disk (for a durable save), and the temporary is renamed over the target. Where the file
// system allows it the temporary has no name until it is complete, so a save cut short leaves
// nothing behind; elsewhere it is named, and each save first removes the temporaries of
// processes that have ended. On any failure (a full disk, a read-only file or folder, a target
// that is a folder, a name the file system refuses) the temporary is removed and Failure names
// the path and the system's reason.
//
// When `path` is a symbolic link the file at the end of its links is replaced, with the
// temporary in that file's folder, and the links stay as they are; a link to nothing, a loop of
// links and a link to anything but a regular file are refused. A file that existed keeps its
// permission bits, and its owner and group where the system lets the saver give them. A file
// with other hard links is replaced under this name only: the other names keep the old file.
// The path is used exactly as given.
void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 Durability durability = Durability::Durable);

// For tests: when set, every save writes a named temporary, as on file systems that cannot hold
// unnamed files.
void useNamedTemporariesOnly(bool only);

} // namespace fig
