#include "EllipseShape.h"

#include <algorithm>

namespace fig::detail {

namespace {

// The largest whole u with u^2 <= p^2 (q^2 - v^2) / q^2, for 0 <= v <= q and q > 0: how far
// across the curve with diameters p and q reaches at height v, all in half pixels. The
// product needs up to 128 bits; dividing before the root keeps that within 64.
std::uint64_t reach(std::uint64_t p, std::uint64_t q, std::uint64_t v)
{
    // Ellipses that fit on a screen need no more than 64 bits, and 128-bit division is slow
    // enough to show in the time a stamp takes.
    if (p < (1u << 16) && q < (1u << 16))
        return isqrt(p * p * (q * q - v * v) / (q * q));
    const UWide room = UWide(p * p) * (q * q - v * v);
    return isqrt(std::uint64_t(room / (q * q)));
}

std::int64_t distanceFrom(std::int64_t centre, std::int64_t doubled) { return doubled > centre ? doubled - centre : centre - doubled; }

} // namespace

EllipseShape::EllipseShape(std::int64_t centreX, std::int64_t centreY, std::int64_t width, std::int64_t height)
    : centreX_(centreX), centreY_(centreY), width_(width), height_(height)
{
}

EllipseShape EllipseShape::inscribedIn(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    return EllipseShape(left + right, top + bottom, right - left, bottom - top);
}

std::optional<EllipseShape> EllipseShape::shrunkBy(std::int64_t k) const
{
    if (2 * k > width_ || 2 * k > height_)
        return std::nullopt;
    return EllipseShape(centreX_, centreY_, width_ - 2 * k, height_ - 2 * k);
}

std::int64_t EllipseShape::halfSpan(std::int64_t dy) const
{
    const std::uint64_t p = std::uint64_t(width_), q = std::uint64_t(height_), v = std::uint64_t(dy);
    std::uint64_t most = p;
    if (q > 0) {
        // Along the row: centres within half a pixel (1 here) of the curve or inside it.
        const std::uint64_t alongRow = 1 + reach(p, q, v);
        // Along the column: centres within half a pixel (1 here) of the curve or inside it,
        // that is, the point half a pixel nearer the middle row still inside the curve.
        const std::uint64_t alongColumn = v <= 1 ? p : reach(p, q, v - 1);
        most = std::min(p, std::max(alongRow, alongColumn));
    }
    // Offsets from the centre share the parity of the width: whole pixels from an odd box's
    // middle pixel, halves from an even box's middle line.
    if ((most ^ p) & 1)
        --most;
    return std::int64_t(most);
}

EllipseShape::Span EllipseShape::row(std::int64_t y) const
{
    const std::int64_t dy = distanceFrom(centreY_, 2 * y);
    if (dy > height_)
        return {};
    const std::int64_t half = halfSpan(dy);
    return {(centreX_ - half) / 2, (centreX_ + half) / 2};
}

} // namespace fig::detail
