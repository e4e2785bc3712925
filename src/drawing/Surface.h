#pragma once

#include "Color.h"

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

namespace fig {

namespace detail {
struct PixelView;
struct Pen;
} // namespace detail

enum class PenStyle { psSolid, psDash, psDot };

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(Point, Point) = default;
};

// Part of the drawing: columns left..right-1 of rows top..bottom-1; empty when right <= left
// or bottom <= top.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(Rect, Rect) = default;
};

// The drawing: its pixels together with the pen, the brush and the current position that
// belong to it. Replacing the surface (every load) starts pen, brush and position again from
// their defaults; choosing tools only changes the pen and brush of the surface in use.
class Surface {
public:
    static constexpr int kDefaultSize = 200;

    // The blank white 200 x 200 drawing that exists at start-up.
    Surface();
    // A white drawing of any size, with no origin.
    Surface(int width, int height);
    // A drawing read from a file: `pixels` holds width * height colours (0xRRGGBB), row by
    // row from the top; `origin` is whatever its maker keeps with it (see origin()).
    Surface(int width, int height, std::vector<Color> pixels, std::any origin);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // The colour at (x, y) as 0xRRGGBB; the point must lie inside the drawing.
    Color pixel(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] & ~kOpaque; }
    // Rows from the top, each `width()` values 0xFFRRGGBB.
    const std::uint32_t* row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    const std::uint32_t* bits() const { return pixels_.data(); }

    void setPenColor(Color c) { penColor_ = c & ~kOpaque; }
    Color penColor() const { return penColor_; }
    void setPenWidth(int w) { penWidth_ = w; }
    int penWidth() const { return penWidth_; }
    void setPenStyle(PenStyle s) { penStyle_ = s; }
    PenStyle penStyle() const { return penStyle_; }
    void setBrushColor(Color c) { brushColor_ = c & ~kOpaque; }
    Color brushColor() const { return brushColor_; }
    Point position() const { return position_; }

    // Sets the current position; paints nothing.
    void moveTo(int x, int y);
    // Paints a line with the pen from the current position to (x, y), leaving out the end
    // point, then moves the current position there. Any coordinates are allowed: the line is
    // clipped to the drawing and its cost grows with its visible part only.
    void lineTo(int x, int y);
    // The ellipse inscribed in the box left x1, top y1, right x2, bottom y2 (right and bottom
    // exclusive): outline with the pen, inside with the brush.
    void ellipse(int x1, int y1, int x2, int y2);
    // Fills left..right-1 by top..bottom-1 with the brush; no outline.
    void fillRect(int left, int top, int right, int bottom);

    // What the drawing was made from, kept for its maker: the file reader keeps the file's
    // layout here, so that saving can write it back in the same form. The surface never looks
    // inside; a drawing that began blank has none.
    const std::any& origin() const { return origin_; }
    // How many painting operations the drawing has had since it was made, whether or not they
    // changed a pixel; choosing tools and moving the pen do not count. What was kept from a
    // file stands for the drawing only while this is 0.
    std::uint64_t revision() const { return revision_; }
    // Something its maker keeps only for as long as the drawing is as it was made: the first
    // painting operation lets it go, memory and all. The surface never looks inside.
    void keepUntilPainted(std::any kept) { keptUntilPainted_ = std::move(kept); }
    const std::any& keptUntilPainted() const { return keptUntilPainted_; }

    // Called after every painting operation, so that the window shows it at once.
    void setPaintListener(std::function<void()> listener) { paintListener_ = std::move(listener); }
    // The part of the drawing that the last painting operation may have changed, within the
    // drawing; the rest of it is as it was. Lets the window show only that part again.
    Rect lastChange() const { return lastChange_; }

private:
    // Every painting operation ends here with the box it may have changed (any coordinates):
    // it counts a revision, notes the box and tells the listener.
    void painted(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
    // The same for a shape drawn with the pen through or between two corners.
    void paintedAround(int x1, int y1, int x2, int y2, int penWidth);
    detail::PixelView view();
    // The pen as drawn: a width below 1 draws as 1, and an absurdly large one is capped.
    detail::Pen pen() const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    Color penColor_ = clBlack;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::psSolid;
    Color brushColor_ = clWhite;
    Point position_{};
    std::any origin_;
    std::uint64_t revision_ = 0;
    std::any keptUntilPainted_;
    std::function<void()> paintListener_;
    Rect lastChange_;
};

} // namespace fig
