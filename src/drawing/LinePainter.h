#pragma once

#include "PenPattern.h"
#include "PixelView.h"
#include "Surface.h"

namespace fig::detail {

// Paints the pen line from `from` to `to`, leaving out `to`; gaps of a styled pen take the
// brush colour. A zero-length line paints nothing.
void paintLine(const PixelView& view, Point from, Point to, const Pen& pen, Color brush);

} // namespace fig::detail
