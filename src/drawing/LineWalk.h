#pragma once

#include "Surface.h"
#include "WideMath.h"

#include <algorithm>
#include <cstdint>

namespace fig::detail {

// An inclusive rectangle of centre positions a line may visit.
struct ClipBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = -1;
    std::int64_t bottom = -1;
};

// Walks the integer Bresenham line from `from` towards `to`, leaving out `to`, and calls
// visit(step, x, y) for each of its pixels that lies inside `box`, where step counts pixels
// along the major axis from `from`.
//
// The pixel at step i sits at major offset i and minor offset round(i * minor / major). An
// exact half is rounded away from `from`: the minor coordinate moves on as soon as the true
// line reaches the midpoint between two pixels. The rule is tied to the walking direction,
// so the line from P to Q and the one from Q to P may differ in the pixels at those halves;
// the line is always walked from the current position. When both axes have the same length
// the x axis counts as major.
//
// Clipping is analytic: the first and last visible steps and the error term at the first of
// them are computed exactly in 128-bit arithmetic, so a line to x = 2,000,000,000 costs no
// more than its visible part and paints exactly the pixels the unclipped walk would.
template <class Visit>
void walkLine(Point from, Point to, const ClipBox& box, Visit&& visit)
{
    const std::int64_t dx = std::int64_t(to.x) - from.x;
    const std::int64_t dy = std::int64_t(to.y) - from.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);

    // Name the axes major (p) and minor (q) once, so the rest reads the same for all octants.
    const std::int64_t p0 = xMajor ? from.x : from.y;
    const std::int64_t q0 = xMajor ? from.y : from.x;
    const std::int64_t dp = xMajor ? dx : dy;
    const std::int64_t dq = xMajor ? dy : dx;
    const std::int64_t major = dp < 0 ? -dp : dp;
    const std::int64_t minor = dq < 0 ? -dq : dq;
    const std::int64_t sp = dp < 0 ? -1 : 1;
    const std::int64_t sq = dq < 0 ? -1 : 1;
    const std::int64_t pLow = xMajor ? box.left : box.top;
    const std::int64_t pHigh = xMajor ? box.right : box.bottom;
    const std::int64_t qLow = xMajor ? box.top : box.left;
    const std::int64_t qHigh = xMajor ? box.bottom : box.right;

    if (major == 0 || pLow > pHigh || qLow > qHigh)
        return;

    // Steps whose major coordinate lies inside the box.
    std::int64_t first = 0;
    std::int64_t last = major - 1;
    if (sp > 0) {
        first = std::max(first, pLow - p0);
        last = std::min(last, pHigh - p0);
    } else {
        first = std::max(first, p0 - pHigh);
        last = std::min(last, p0 - pLow);
    }
    if (first > last)
        return;

    // Minor offsets m that keep the minor coordinate q0 + sq * m inside the box.
    const std::int64_t mLow = sq > 0 ? qLow - q0 : q0 - qHigh;
    const std::int64_t mHigh = sq > 0 ? qHigh - q0 : q0 - qLow;

    // m(i) = floor((2 i minor + major) / (2 major)). It never decreases, so the steps where
    // mLow <= m(i) <= mHigh form one run:
    //   m(i) >= mLow  <=>  i >= ceil((2 mLow - 1) major / (2 minor))
    //   m(i) <= mHigh <=>  i <= ceil((2 mHigh + 1) major / (2 minor)) - 1
    if (minor == 0) {
        if (mLow > 0 || mHigh < 0)
            return;
    } else {
        const Wide twoMinor = Wide(2) * minor;
        const Wide lowStep = ceilDiv((Wide(2) * mLow - 1) * major, twoMinor);
        const Wide highStep = ceilDiv((Wide(2) * mHigh + 1) * major, twoMinor) - 1;
        if (lowStep > first)
            first = lowStep > last ? last + 1 : std::int64_t(lowStep);
        if (highStep < last)
            last = highStep < first ? first - 1 : std::int64_t(highStep);
        if (first > last)
            return;
    }

    // The minor offset and the error term at the first visible step, exactly.
    const Wide twoMajor = Wide(2) * major;
    const Wide numerator = Wide(2) * first * minor + major;
    std::int64_t m = std::int64_t(numerator / twoMajor);
    std::int64_t error = std::int64_t(numerator % twoMajor);  // 0 <= error < 2 major
    const std::int64_t errorLimit = 2 * major;
    const std::int64_t errorStep = 2 * minor;

    std::int64_t p = p0 + sp * first;
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t q = q0 + sq * m;
        if (xMajor)
            visit(i, p, q);
        else
            visit(i, q, p);
        p += sp;
        error += errorStep;
        if (error >= errorLimit) {
            error -= errorLimit;
            ++m;
        }
    }
}

} // namespace fig::detail
