#include "LinePainter.h"

#include "LineWalk.h"
#include "PenStamp.h"

namespace fig::detail {

void paintLine(const PixelView& view, Point from, Point to, const Pen& pen, Color brush)
{
    if (view.width == 0 || view.height == 0)
        return;
    if (pen.width <= 1) {
        const ClipBox picture{0, 0, std::int64_t(view.width) - 1, std::int64_t(view.height) - 1};
        const PenStyle style = pen.effectiveStyle();
        if (style == PenStyle::psSolid) {
            walkLine(from, to, picture, [&](std::int64_t, std::int64_t x, std::int64_t y) {
                view.put(x, y, pen.color);
            });
        } else {
            // The step count runs from the start of the segment even when the start is
            // clipped away, so the visible dashes sit where the whole line would put them.
            walkLine(from, to, picture, [&](std::int64_t step, std::int64_t x, std::int64_t y) {
                view.put(x, y, penIsOn(style, step) ? pen.color : brush);
            });
        }
        return;
    }

    // A wide pen stamps its brush at every pixel of the 1-pixel line. Centres up to the
    // stamp's reach outside the picture still paint into it, so the line is clipped against
    // the picture grown by that reach and each stamp clips itself.
    const PenStamp stamp(pen.width);
    const ClipBox grown{
        -std::int64_t(stamp.reachAfter()),
        -std::int64_t(stamp.reachAfter()),
        std::int64_t(view.width) - 1 + stamp.reachBefore(),
        std::int64_t(view.height) - 1 + stamp.reachBefore(),
    };
    walkLine(from, to, grown, [&](std::int64_t, std::int64_t x, std::int64_t y) {
        stamp.paint(view, x, y, pen.color);
    });
}

} // namespace fig::detail
