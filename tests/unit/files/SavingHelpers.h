#pragma once

#include "drawing/Surface.h"
#include "files/Durability.h"

#include <string>
#include <vector>

namespace fig::test {

// A drawing whose left half and middle column are painted `brush`, the rest white: any two of
// different sizes or colours encode to different bytes.
Surface halfFilledDrawing(int width, int height, Color brush);

// The failure's message, or "saved" when saving succeeded.
std::string saveOutcome(const Surface& surface, const std::string& path, Durability durability = Durability::Durable);

// The names in `folder`, sorted: shows any stray temporary file left behind.
std::vector<std::string> namesIn(const std::string& folder);

} // namespace fig::test
