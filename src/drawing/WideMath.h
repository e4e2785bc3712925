#pragma once

#include <cmath>
#include <cstdint>

namespace fig::detail {

// Coordinates are 32-bit but their differences need 33 bits, and the products the clipping
// and the ellipse need (a difference times a difference times two) need up to 128. These
// helpers keep that arithmetic exact; none of them ever rounds through floating point.
using Wide = __int128;
using UWide = unsigned __int128;

// Rounds a / b up, for any sign of a and a positive b.
inline Wide ceilDiv(Wide a, Wide b)
{
    Wide q = a / b;  // truncates towards zero, which is already the ceiling for a < 0
    if (a % b != 0 && a > 0)
        ++q;
    return q;
}

// Rounds a / b down, for any sign of a and a positive b.
inline Wide floorDiv(Wide a, Wide b)
{
    Wide q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

// The largest r with r * r <= n. The floating-point square root only gives a first guess;
// the two loops make it exact, which matters once n passes 2^53.
inline std::uint64_t isqrt(std::uint64_t n)
{
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && UWide(r) * r > n)
        --r;
    while (UWide(r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

// The largest r with r * r <= n, for n below 2^126.
inline std::uint64_t isqrt(UWide n)
{
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && UWide(r) * r > n)
        --r;
    while (UWide(r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

} // namespace fig::detail
