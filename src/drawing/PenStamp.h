#pragma once

#include "PixelView.h"

#include <array>
#include <cstdint>

namespace fig::detail {

// The program offers pens 1 to 3 pixels wide. A stray larger value is drawn at this width at
// most, so that no setting can make one line cost millions of writes per pixel.
constexpr int kMaxPenWidth = 32;

// The round brush a wide pen stamps at every pixel of the 1-pixel line. A stamp of width w
// covers the offsets -(w / 2) .. (w - 1) / 2 on both axes, trimmed to a disc: an odd width is
// centred on the pixel, an even one leans up and to the left by half a pixel, so a 2-pixel
// horizontal line covers its own row and the row above it. Widths 2 and 3 come out square,
// as the disc only starts cutting corners at width 4.
class PenStamp {
public:
    explicit PenStamp(int width);

    // How far the stamp reaches before and after its centre, on either axis.
    int reachBefore() const { return -low_; }
    int reachAfter() const { return high_; }

    void paint(const PixelView& view, std::int64_t x, std::int64_t y, Color c) const
    {
        for (int dy = low_; dy <= high_; ++dy) {
            const auto& r = rows_[std::size_t(dy - low_)];
            view.span(y + dy, x + r.first, x + r.last, c);
        }
    }

private:
    struct Row {
        int first = 0;
        int last = -1;
    };
    int low_ = 0;
    int high_ = 0;
    std::array<Row, kMaxPenWidth> rows_{};
};

} // namespace fig::detail
