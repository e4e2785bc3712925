/*
 * Works out the expected pixels of a line in one of two ways, chosen by its length. Up to a
 * million steps it walks the whole line and drops the points outside the picture; beyond that it
 * computes one point for each column or row of the picture. Neither way moves the end points to
 * the picture's edge, so the rounding is always that of the full line.
 */
#include "ReferenceLine.h"

#include <algorithm>
#include <cstdlib>

namespace fig::test {

namespace {

// The decision variable walk found in any graphics textbook, over the whole line.
PixelSet walkWholeLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width, int height,
                       ReferenceOptions options)
{
    PixelSet out;
    auto plot = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            out.insert({int(x), int(y)});
    };
    const std::int64_t dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const std::int64_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    auto steps = [&](std::int64_t n) { return options.includeEnd ? n + 1 : n; };
    // A d of zero means that the true line lies exactly halfway at the next step, the one case
    // where the tie rule decides.
    auto moveOn = [&](std::int64_t d) { return d > 0 || (d == 0 && options.ties == Ties::AwayFromStart); };
    std::int64_t x = x0, y = y0;
    if (dx >= dy) {
        // The sign of d tells whether the next step passes the halfway mark. For dx = 4 and dy = 2
        // it starts at 0, falls to -4 after moving on, then returns to 0.
        std::int64_t d = 2 * dy - dx;
        for (std::int64_t i = 0; i < steps(dx); ++i, x += sx) {
            plot(x, y);
            if (moveOn(d)) {
                y += sy;
                d -= 2 * dx;
            }
            d += 2 * dy;
        }
    } else {
        std::int64_t d = 2 * dx - dy;
        for (std::int64_t i = 0; i < steps(dy); ++i, y += sy) {
            plot(x, y);
            if (moveOn(d)) {
                x += sx;
                d -= 2 * dy;
            }
            d += 2 * dx;
        }
    }
    return out;
}

// For lines too long to walk: at each visible column of an x-major line the row is the start
// row plus round(i * dy / dx), halves rounded away from the start, in exact 128-bit maths.
PixelSet evaluateAtEachColumn(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width, int height)
{
    PixelSet out;
    const std::int64_t dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const std::int64_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    const bool xMajor = dx >= dy;
    const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int extent = xMajor ? width : height;
    for (int p = 0; p < extent; ++p) {
        // Steps from the start to this column or row, counted in the line's own direction;
        // negative means it lies before the start.
        const std::int64_t i = xMajor ? (p - x0) * sx : (p - y0) * sy;
        // Dropping i == major leaves out the end point, as the default options do.
        if (i < 0 || i >= major)
            continue;
        // Adding major before dividing by 2 * major rounds halves up: i = 1, minor = 2, major = 4
        // gives 8 / 8 = 1. With differences near 4,000,000,000 the product passes 64 bits.
        const __int128 m = (__int128(2) * i * minor + major) / (__int128(2) * major);  // all terms >= 0
        const std::int64_t q = xMajor ? y0 + sy * std::int64_t(m) : x0 + sx * std::int64_t(m);
        const std::int64_t x = xMajor ? p : q, y = xMajor ? q : p;
        if (x >= 0 && y >= 0 && x < width && y < height)
            out.insert({int(x), int(y)});
    }
    return out;
}

} // namespace

PixelSet referenceLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width, int height,
                       ReferenceOptions options)
{
    const std::int64_t length = std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
    if (length <= 1'000'000)
        return walkWholeLine(x0, y0, x1, y1, width, height, options);
    return evaluateAtEachColumn(x0, y0, x1, y1, width, height);
}

} // namespace fig::test
