#pragma once

#include "Durability.h"

#include <cstdint>
#include <span>
#include <string>

namespace fig {

// Puts `bytes` at `path` so that the file there is, at every moment, either the old one whole
// or the new one whole: the bytes go to a new temporary file in the same folder, are flushed to
// the disk (for a durable save), and the temporary is renamed over the target. On any failure (a full disk, a
// read-only file or folder, a target that is a folder, a name the file system refuses) the
// temporary is removed and Failure names the path and the system's reason. A target that
// existed keeps its permissions. The path is used exactly as given.
void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 Durability durability = Durability::Durable);

} // namespace fig
