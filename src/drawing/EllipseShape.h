#pragma once

#include "WideMath.h"

#include <cstdint>
#include <optional>

namespace fig::detail {

// The pixels of an ellipse, one row at a time, without walking the rows before it.
//
// The curve is the ellipse through the centres of the outermost pixels of the box. Lengths
// are kept in half pixels, so that the centre of an even-sized box, which falls between two
// pixels, is still an integer and nothing is ever rounded. A pixel belongs to the shape when
// it is the one the midpoint rule would pick on the curve or lies inside it: where the curve
// is steep the pixel whose centre is within half a pixel of it along the row, where it is
// flat within half a pixel along the column. Each row then has one span; every row of the box
// reaches its middle column and every column its middle row, so the shape always touches all
// four sides of the box, however thin.
class EllipseShape {
public:
    struct Span {
        std::int64_t left = 0;
        std::int64_t right = -1;
        bool empty() const { return left > right; }
    };

    // The ellipse inscribed in left..right by top..bottom, all inclusive; the box must not be
    // empty.
    static EllipseShape inscribedIn(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

    // The ellipse with the same centre and both radii k pixels shorter, or nothing once a
    // radius would go below zero.
    std::optional<EllipseShape> shrunkBy(std::int64_t k) const;

    std::int64_t top() const { return (centreY_ - height_) / 2; }
    std::int64_t bottom() const { return (centreY_ + height_) / 2; }

    // The pixels of row y; empty above and below the shape.
    Span row(std::int64_t y) const;

private:
    // All four in half pixels: the centre, and the distances between the centres of the
    // outermost pixels, which are the diameters of the curve.
    EllipseShape(std::int64_t centreX, std::int64_t centreY, std::int64_t width, std::int64_t height);

    // The largest offset from the centre, in half pixels, that row offset `dy` reaches.
    std::int64_t halfSpan(std::int64_t dy) const;

    friend class EllipseOutlineOrder;

    std::int64_t centreX_, centreY_;
    std::int64_t width_, height_;  // below 2^32 because a box is at most 2^32 - 1 pixels across
};

} // namespace fig::detail
