#pragma once

#include "drawing/Surface.h"

#include <set>
#include <string>
#include <utility>

namespace fig::test {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

// Every pixel of the surface in colour c.
inline PixelSet pixelsIn(const Surface& s, Color c)
{
    PixelSet out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == c)
                out.insert({x, y});
    return out;
}

// Every pixel the surface holds in a colour other than white.
inline PixelSet paintedPixels(const Surface& s)
{
    PixelSet out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != clWhite)
                out.insert({x, y});
    return out;
}

// A readable account of how two sets differ, empty when they are equal, so that a failing
// comparison names the pixels instead of only reporting that the sets differ.
inline std::string differences(const PixelSet& got, const PixelSet& want)
{
    std::string out;
    int shown = 0;
    auto list = [&](const PixelSet& a, const PixelSet& b, const char* what) {
        for (const auto& p : a) {
            if (b.count(p))
                continue;
            if (shown++ < 12)
                out += std::string(what) + " (" + std::to_string(p.first) + "," + std::to_string(p.second) + ") ";
        }
    };
    list(got, want, "extra");
    list(want, got, "missing");
    if (shown > 12)
        out += "... " + std::to_string(shown) + " in all";
    return out;
}

} // namespace fig::test
