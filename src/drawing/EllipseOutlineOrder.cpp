#include "EllipseOutlineOrder.h"

namespace fig::detail {

EllipseOutlineOrder::EllipseOutlineOrder(const EllipseShape& shape) : shape_(shape)
{
    // The slope of (u/p)^2 + (v/q)^2 = 1 is 1 at v = q^2 / sqrt(p^2 + q^2); row offsets share
    // the parity of the height.
    const UWide p2 = UWide(shape.width_) * UWide(shape.width_), q2 = UWide(shape.height_) * UWide(shape.height_);
    const std::uint64_t diagonal = isqrt(p2 + q2);
    std::int64_t turn = diagonal > 0 ? std::int64_t(q2 / diagonal) : 0;
    if ((turn ^ shape.height_) & 1)
        --turn;
    // The pixels may turn a row lower than the curve does: the rows that still reach two
    // columns or more further out than the row above belong above the turn.
    const std::int64_t middle = shape.height_ & 1;
    while (turn >= middle && shape.halfSpan(turn) - halfSpanAbove(turn) >= 4)
        turn -= 2;
    steepFrom_ = turn;
    quarter_ = stepInQuarter(shape.halfSpan(middle), middle);
}

std::int64_t EllipseOutlineOrder::halfSpanAbove(std::int64_t dy) const
{
    if (dy + 2 > shape_.height_)
        return (shape_.width_ & 1) - 2;
    return shape_.halfSpan(dy + 2);
}

std::int64_t EllipseOutlineOrder::stepInQuarter(std::int64_t dx, std::int64_t dy) const
{
    const std::int64_t columns = (dx - (shape_.width_ & 1)) / 2;
    if (dy > steepFrom_)
        return columns;
    // From the turn down to this row each row moves out by one column or not at all, so the
    // rows where it went straight down are the rows less the columns gained.
    const std::int64_t rows = (steepFrom_ - dy) / 2 + 1;
    const std::int64_t gained = (shape_.halfSpan(dy) - halfSpanAbove(steepFrom_)) / 2;
    return columns + rows - gained;
}

std::int64_t EllipseOutlineOrder::stepAt(std::int64_t x, std::int64_t y) const
{
    // Quarters meet on the middle column and row: a pixel there belongs to the right and upper
    // quarters. An odd number of rows gives the upper and lower halves no side pixel apart
    // from the shared one, an even number two, one each; the same for columns at the top and
    // bottom. Counted clockwise: down the right side, up the left.
    const std::int64_t dx = 2 * x - shape_.centreX_, dy = 2 * y - shape_.centreY_;
    const std::int64_t step = stepInQuarter(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    const std::int64_t evenRows = shape_.height_ & 1, evenColumns = shape_.width_ & 1;
    if (dx >= 0)
        return dy <= 0 ? step : 2 * quarter_ + evenRows - step;
    if (dy > 0)
        return 2 * quarter_ + evenRows + evenColumns + step;
    return 4 * quarter_ + 2 * evenRows + evenColumns - step;
}

} // namespace fig::detail
