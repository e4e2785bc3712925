#include "PenStamp.h"

#include <algorithm>

namespace fig::detail {

PenStamp::PenStamp(int width)
{
    const int w = std::clamp(width, 1, kMaxPenWidth);
    low_ = -(w / 2);
    high_ = (w - 1) / 2;
    // Measured in half pixels so that the centre of an even stamp, which lies between pixels,
    // stays an integer: a pixel belongs to the disc when its centre is within w / 2 of it.
    const int twiceCentre = low_ + high_;
    for (int dy = low_; dy <= high_; ++dy) {
        Row row{high_ + 1, low_ - 1};
        for (int dx = low_; dx <= high_; ++dx) {
            const int u = 2 * dx - twiceCentre;
            const int v = 2 * dy - twiceCentre;
            if (u * u + v * v <= w * w) {
                row.first = std::min(row.first, dx);
                row.last = std::max(row.last, dx);
            }
        }
        rows_[std::size_t(dy - low_)] = row;
    }
}

} // namespace fig::detail
