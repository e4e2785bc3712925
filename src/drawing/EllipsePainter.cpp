#include "EllipsePainter.h"

#include "EllipseOutlineOrder.h"
#include "EllipseShape.h"
#include "PenStamp.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace fig::detail {

namespace {

// The pixels of a row that lie in a shape with all four neighbours in it too, given the
// shape's spans on that row and the rows above and below.
EllipseShape::Span interior(const EllipseShape::Span& above, const EllipseShape::Span& here, const EllipseShape::Span& below)
{
    if (here.empty() || above.empty() || below.empty())
        return {};
    return {std::max({here.left + 1, above.left, below.left}), std::min({here.right - 1, above.right, below.right})};
}

} // namespace

void paintEllipse(const PixelView& view, int x1, int y1, int x2, int y2, const Pen& pen, Color brush)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;

    const auto outer = EllipseShape::inscribedIn(x1, y1, std::int64_t(x2) - 1, std::int64_t(y2) - 1);
    // The outline is the outer shape less the inside of a shape shrunk by the pen width less
    // one. At width 1 that leaves the pixels with a neighbour outside: a thin, connected
    // outline. A wider pen thickens it inwards, so the ellipse never leaves its box.
    const int width = std::clamp(pen.width, 1, kMaxPenWidth);
    const auto inner = outer.shrunkBy(width - 1);
    const PenStyle style = pen.effectiveStyle();
    std::optional<EllipseOutlineOrder> order;
    if (style != PenStyle::psSolid)
        order.emplace(outer);

    const std::int64_t firstRow = std::max<std::int64_t>(outer.top(), 0);
    const std::int64_t lastRow = std::min<std::int64_t>(outer.bottom(), std::int64_t(view.height) - 1);
    const std::int64_t lastColumn = std::int64_t(view.width) - 1;

    auto paintOutline = [&](std::int64_t y, std::int64_t from, std::int64_t to) {
        if (style == PenStyle::psSolid) {
            view.span(y, from, to, pen.color);
            return;
        }
        from = std::max<std::int64_t>(from, 0);
        to = std::min(to, lastColumn);
        for (std::int64_t x = from; x <= to; ++x)
            view.put(x, y, penIsOn(style, order->stepAt(x, y)) ? pen.color : brush);
    };

    // The inner shape's spans on the rows above, at and below y, moved down a row at a time
    // so that each is worked out once.
    EllipseShape::Span above, here, below;
    if (inner && firstRow <= lastRow) {
        here = inner->row(firstRow - 1);
        below = inner->row(firstRow);
    }
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        if (inner) {
            above = here;
            here = below;
            below = inner->row(y + 1);
        }
        const auto span = outer.row(y);
        const auto inside = interior(above, here, below);
        if (inside.empty()) {
            paintOutline(y, span.left, span.right);
            continue;
        }
        view.span(y, inside.left, inside.right, brush);
        paintOutline(y, span.left, inside.left - 1);
        paintOutline(y, inside.right + 1, span.right);
    }
}

} // namespace fig::detail
