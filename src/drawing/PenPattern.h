#pragma once

#include "Surface.h"

#include <cstdint>

namespace fig::detail {

// Dashes and dots are counted in pixels along the figure from where it starts (for a line,
// in steps along its longer axis, so a diagonal dash spans 18 columns; for an ellipse, once
// round its outline clockwise from the top middle): a dash is 18 pixels on and 6 off, a dot
// 3 on and 3 off, so a dash is six times as long as a dot and the two styles stay easy to
// tell apart on a 200-pixel drawing. The pixels of a gap are painted in the brush colour
// rather than left alone, so a dashed line over a drawing hides it.
constexpr int kDashOn = 18;
constexpr int kDashOff = 6;
constexpr int kDotOn = 3;
constexpr int kDotOff = 3;

// Whether the pixel `step` pixels from the start of a figure takes the pen colour.
inline bool penIsOn(PenStyle style, std::int64_t step)
{
    switch (style) {
    case PenStyle::psDash:
        return step % (kDashOn + kDashOff) < kDashOn;
    case PenStyle::psDot:
        return step % (kDotOn + kDotOff) < kDotOn;
    case PenStyle::psSolid:
        break;
    }
    return true;
}

// The pen as the painting routines use it. Styles only apply to a pen of width 1; a wider
// pen always draws solid, so a thick dashed line never turns into a row of blocks.
struct Pen {
    Color color = clBlack;
    int width = 1;
    PenStyle style = PenStyle::psSolid;

    PenStyle effectiveStyle() const { return width == 1 ? style : PenStyle::psSolid; }
};

} // namespace fig::detail
