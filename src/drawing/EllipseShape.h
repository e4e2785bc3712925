#pragma once

#include "WideMath.h"

#include <cstdint>
#include <optional>

namespace fig::detail {

// The pixels of an ellipse, one row at a time, without walking the rows before it.
//
// An ellipse with integer radii a and b is cut into quarters about its centre. When the box
// is an even number of pixels wide the two halves are pulled one column apart (centre
// columns cl and cr = cl + 1), and likewise for an even height, so that the shape touches all
// four sides of any box. A pixel at offsets (X, Y) from its quarter's centre belongs to the
// shape when (2X)^2 / (2a+1)^2 + (2Y)^2 / (2b+1)^2 <= 1: the midpoint test, in which the
// boundary lies half a pixel beyond the radii, computed in integers so no rounding can make
// one row differ from its mirror image.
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

    // The same quarters with both radii k pixels shorter, or nothing once a radius would go
    // below zero.
    std::optional<EllipseShape> shrunkBy(std::int64_t k) const;

    std::int64_t top() const { return centreTop_ - b_; }
    std::int64_t bottom() const { return centreBottom_ + b_; }

    // The pixels of row y; empty above and below the shape.
    Span row(std::int64_t y) const;

    // How far a pixel of the outline lies along it from the nearest of the four points where
    // the shape touches its box, for dashed and dotted outlines. Where the outline is flatter
    // than 45 degrees every pixel along it is one column further, where it is steeper one row
    // further, so the distance is the column or row offset from that quarter's centre.
    std::int64_t distanceAlongOutline(std::int64_t x, std::int64_t y) const;

private:
    EllipseShape(std::int64_t cl, std::int64_t cr, std::int64_t ct, std::int64_t cb, std::int64_t a, std::int64_t b);

    std::int64_t halfWidth(std::int64_t rowOffset) const;

    std::int64_t centreLeft_, centreRight_, centreTop_, centreBottom_;
    std::int64_t a_, b_;
    // (2a+1)^2 and (2b+1)^2: below 2^64 because a box is at most 2^32 - 1 pixels across.
    std::uint64_t aSquared_, bSquared_;
};

} // namespace fig::detail
