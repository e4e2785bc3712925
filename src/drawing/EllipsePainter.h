#pragma once

#include "PenPattern.h"
#include "PixelView.h"

namespace fig::detail {

// Paints the ellipse inscribed in x1..x2-1 by y1..y2-1 (corners in either order): the inside
// with the brush, the outline with the pen. An empty box paints nothing.
void paintEllipse(const PixelView& view, int x1, int y1, int x2, int y2, const Pen& pen, Color brush);

} // namespace fig::detail
