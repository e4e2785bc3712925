#include "EllipseShape.h"

namespace fig::detail {

EllipseShape::EllipseShape(std::int64_t cl, std::int64_t cr, std::int64_t ct, std::int64_t cb, std::int64_t a, std::int64_t b)
    : centreLeft_(cl), centreRight_(cr), centreTop_(ct), centreBottom_(cb), a_(a), b_(b),
      aSquared_(std::uint64_t(2 * a + 1) * std::uint64_t(2 * a + 1)),
      bSquared_(std::uint64_t(2 * b + 1) * std::uint64_t(2 * b + 1))
{
}

EllipseShape EllipseShape::inscribedIn(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    const std::int64_t a = (right - left) / 2;
    const std::int64_t b = (bottom - top) / 2;
    return EllipseShape(left + a, right - a, top + b, bottom - b, a, b);
}

std::optional<EllipseShape> EllipseShape::shrunkBy(std::int64_t k) const
{
    if (k > a_ || k > b_)
        return std::nullopt;
    return EllipseShape(centreLeft_, centreRight_, centreTop_, centreBottom_, a_ - k, b_ - k);
}

std::int64_t EllipseShape::halfWidth(std::int64_t rowOffset) const
{
    // (2X)^2 (2b+1)^2 <= (2a+1)^2 ((2b+1)^2 - (2Y)^2), solved for the largest X. The product
    // on the right needs up to 128 bits; dividing first keeps the square root within 64.
    const std::uint64_t twiceY = std::uint64_t(2 * rowOffset);
    const UWide room = UWide(aSquared_) * (bSquared_ - twiceY * twiceY);
    const std::uint64_t limit = std::uint64_t(room / bSquared_);
    return std::int64_t(isqrt(limit) / 2);
}

EllipseShape::Span EllipseShape::row(std::int64_t y) const
{
    if (y < top() || y > bottom())
        return {};
    const std::int64_t offset = y < centreTop_ ? centreTop_ - y : (y > centreBottom_ ? y - centreBottom_ : 0);
    const std::int64_t half = halfWidth(offset);
    return {centreLeft_ - half, centreRight_ + half};
}

std::int64_t EllipseShape::distanceAlongOutline(std::int64_t x, std::int64_t y) const
{
    const std::int64_t column = x < centreLeft_ ? centreLeft_ - x : (x > centreRight_ ? x - centreRight_ : 0);
    const std::int64_t rowOffset = y < centreTop_ ? centreTop_ - y : (y > centreBottom_ ? y - centreBottom_ : 0);
    // The slope there is (2b+1)^2 X / ((2a+1)^2 Y); at most 1 means the outline runs flat.
    const bool flat = UWide(bSquared_) * UWide(column) <= UWide(aSquared_) * UWide(rowOffset);
    return flat ? column : rowOffset;
}

} // namespace fig::detail
