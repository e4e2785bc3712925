#pragma once

#include "../drawing/Surface.h"
#include "Durability.h"

#include <string>

namespace fig {

// Reads the file at `path` and decodes it. Throws Failure naming the path.
Surface loadDrawing(const std::string& path);

// Writes the drawing to `path` as replaceFile puts bytes at a path (FileReplacing.h): through a
// temporary renamed over the target, so that a failure leaves any earlier file untouched, or,
// where a new file would lose the old one's owner, attributes or other names, by overwriting
// the old file in place after taking room for the new bytes and keeping a copy of the old ones
// until it is done (SpareCopies.h); and through a symbolic link to the file it leads to. Throws Failure naming the path and the system's reason.
void saveDrawing(const Surface& surface, const std::string& path, Durability durability = Durability::Durable);

} // namespace fig
