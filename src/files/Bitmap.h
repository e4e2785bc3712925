#pragma once

#include "../drawing/Surface.h"
#include "Durability.h"
#include "FormatOfOrigin.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fig {

// Decodes a whole Windows bitmap file. Throws Failure with a readable message when the bytes
// are not a bitmap this reader accepts. Zero bytes decode as an empty 0 x 0 drawing.
Surface decodeBitmap(std::span<const std::uint8_t> file);

// Encodes a drawing in the form it came in (see FormatOfOrigin); an empty drawing gives no
// bytes at all.
std::vector<std::uint8_t> encodeBitmap(const Surface& surface);

// Reads the file at `path` and decodes it. Throws Failure naming the path.
Surface loadDrawing(const std::string& path);

// Writes the drawing to `path` as replaceFile puts bytes at a path (FileReplacing.h): through a
// temporary renamed over the target, so that a failure leaves any earlier file untouched, and
// through a symbolic link to the file it leads to. Throws Failure naming the path and the
// system's reason.
void saveDrawing(const Surface& surface, const std::string& path, Durability durability = Durability::Durable);

} // namespace fig
