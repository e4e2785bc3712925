#include "Surface.h"

#include "EllipsePainter.h"
#include "LinePainter.h"
#include "PenStamp.h"
#include "PixelView.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace fig {

namespace {

// A negative size is taken as zero rather than refused, so that a damaged header or a stray
// drag can at worst produce an empty drawing.
int sizeOrZero(int n) { return std::max(n, 0); }

} // namespace

Surface::Surface() : Surface(kDefaultSize, kDefaultSize) {}

Surface::Surface(int width, int height)
    : width_(sizeOrZero(width)), height_(sizeOrZero(height)),
      pixels_(std::size_t(width_) * std::size_t(height_), kOpaque | clWhite)
{
}

Surface::Surface(int width, int height, std::vector<Color> pixels, std::any origin)
    : width_(sizeOrZero(width)), height_(sizeOrZero(height)), origin_(std::move(origin))
{
    if (pixels.size() != std::size_t(width_) * std::size_t(height_))
        throw std::invalid_argument("pixel count does not match the size of the drawing");
    // The colours become the buffer itself; only the top byte changes.
    for (auto& p : pixels)
        p |= kOpaque;
    pixels_ = std::move(pixels);
}

void Surface::moveTo(int x, int y) { position_ = {x, y}; }

void Surface::lineTo(int x, int y)
{
    const Point from = position_;
    position_ = {x, y};
    const detail::Pen drawn = pen();
    detail::paintLine(view(), from, position_, drawn, brushColor_);
    paintedAround(from.x, from.y, x, y, drawn.width);
}

void Surface::ellipse(int x1, int y1, int x2, int y2)
{
    const detail::Pen drawn = pen();
    detail::paintEllipse(view(), x1, y1, x2, y2, drawn, brushColor_);
    paintedAround(x1, y1, x2, y2, drawn.width);
}

void Surface::paintedAround(int x1, int y1, int x2, int y2, int penWidth)
{
    // Grown by the pen's whole width, more than a wide pen reaches beyond the points it is
    // drawn through, so the box always holds every pixel painted.
    painted(std::int64_t(std::min(x1, x2)) - penWidth, std::int64_t(std::min(y1, y2)) - penWidth,
            std::int64_t(std::max(x1, x2)) + penWidth + 1, std::int64_t(std::max(y1, y2)) + penWidth + 1);
}

void Surface::fillRect(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive; a rectangle given the wrong way round is empty, not
    // turned over, as the header promises.
    const detail::PixelView v = view();
    const int firstRow = std::max(top, 0);
    const int lastRow = std::min<std::int64_t>(std::int64_t(bottom) - 1, height_ - 1);
    for (std::int64_t y = firstRow; y <= lastRow; ++y)
        v.span(y, left, std::int64_t(right) - 1, brushColor_);
    painted(left, top, right, bottom);
}

void Surface::painted(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    const auto within = [](std::int64_t v, int size) { return int(std::clamp<std::int64_t>(v, 0, size)); };
    lastChange_ = {within(left, width_), within(top, height_), within(right, width_), within(bottom, height_)};
    ++revision_;
    keptUntilPainted_.reset();
    if (paintListener_)
        paintListener_();
}

detail::PixelView Surface::view() { return {pixels_.data(), width_, height_}; }

detail::Pen Surface::pen() const
{
    return {penColor_, std::clamp(penWidth_, 1, detail::kMaxPenWidth), penStyle_};
}

} // namespace fig
