#pragma once

#include "EllipseShape.h"

#include <cstdint>

namespace fig::detail {

// The order of the pixels round the outline that a 1-pixel pen paints for an ellipse, so that
// dashes and dots run once round the whole outline, clockwise from the top middle, as they
// run along a line. A head stamp, each quarter of whose outline is shorter than one dash,
// then still shows dashes and gaps.
//
// Each pixel's place is worked out on its own, so only the rows that show are visited, however
// large the ellipse. Within a quarter, going from the top (or bottom) middle out to the side,
// each outline pixel is one column further out than the one before it, or one row further
// down, or both; its place is therefore the columns it lies out from the middle plus the rows
// on the way where the outline went straight down without moving out.
class EllipseOutlineOrder {
public:
    explicit EllipseOutlineOrder(const EllipseShape& shape);

    // How many outline pixels come before the one at x, y, for pixels of the outline.
    std::int64_t stepAt(std::int64_t x, std::int64_t y) const;

private:
    // The same within the quarter, for the pixel at these offsets from the centre (in half
    // pixels, as the shape keeps them), counted from the top or bottom middle.
    std::int64_t stepInQuarter(std::int64_t dx, std::int64_t dy) const;
    // How far out the row above the one at `dy` reaches; above the top there is no row, which
    // counts as one that ends just short of the middle.
    std::int64_t halfSpanAbove(std::int64_t dy) const;

    const EllipseShape& shape_;
    // The row offset from which on, going from the top towards the middle, each row reaches at
    // most one column further out than the row above it; above it each row reaches at least
    // one column further. The curve turns 45 degrees there.
    std::int64_t steepFrom_;
    std::int64_t quarter_;  // the place of the pixel at the side, counted in its quarter
};

} // namespace fig::detail
