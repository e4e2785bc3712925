#include "RunLengthRows.h"

#include "ByteCursor.h"

#include <algorithm>

namespace fig {
namespace {

// Where the next pixel goes. Rows are counted as the file stores them, from the bottom of the
// picture; x may reach the width, after which pixels fall outside the row and are dropped
// until an end of line.
class RunTarget {
public:
    RunTarget(const BitmapHeader& header, Color* out)
        : width_(std::size_t(header.width)), height_(std::size_t(header.height)), out_(out) {}

    bool finished() const { return row_ >= height_; }
    std::size_t roomInRow() const { return width_ - x_; }
    Color* here() const { return out_ + (height_ - 1 - row_) * width_ + x_; }

    // Moves right by `count` pixels, stopping at the row's end.
    void advance(std::size_t count) { x_ += std::min(count, roomInRow()); }
    void endOfLine()
    {
        x_ = 0;
        ++row_;
    }
    // The delta escape: right and up (towards later rows of the file). Moving past the last
    // row finishes the picture.
    void delta(std::size_t right, std::size_t up)
    {
        advance(right);
        row_ += up;
    }

private:
    std::size_t width_, height_;
    std::size_t x_ = 0;
    std::size_t row_ = 0;
    Color* out_;
};

enum class Escape { EndOfLine = 0, EndOfBitmap = 1, Delta = 2 };

template <int kBits>
void decodeRunLengths(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette,
                      Color* out)
{
    std::fill_n(out, std::size_t(header.width) * std::size_t(header.height), palette[0]);
    ByteCursor cursor(file, header.pixelDataOffset);
    RunTarget target(header, out);

    while (!target.finished() && cursor.has(2)) {
        const unsigned count = cursor.u8();
        const unsigned second = cursor.u8();
        if (count > 0) {
            // An encoded run: `count` pixels of one index, or of two alternating 4-bit indices.
            const std::size_t shown = std::min<std::size_t>(count, target.roomInRow());
            Color* dst = target.here();
            if constexpr (kBits == 8) {
                std::fill_n(dst, shown, palette[second]);
            } else {
                const Color colors[2] = {palette[second >> 4], palette[second & 0x0F]};
                for (std::size_t i = 0; i < shown; ++i)
                    dst[i] = colors[i & 1];
            }
            target.advance(count);
        } else if (second == unsigned(Escape::EndOfLine)) {
            target.endOfLine();
        } else if (second == unsigned(Escape::EndOfBitmap)) {
            break;
        } else if (second == unsigned(Escape::Delta)) {
            if (!cursor.has(2))
                break;
            const unsigned right = cursor.u8();
            const unsigned up = cursor.u8();
            target.delta(right, up);
        } else {
            // An absolute run of `second` pixels stored one by one, padded to a 16-bit word.
            // Data cut short inside the run shows the pixels that are there and ends.
            const std::size_t pixels = second;
            const std::size_t bytes = kBits == 8 ? pixels : (pixels + 1) / 2;
            const std::size_t padded = (bytes + 1) & ~std::size_t(1);
            const std::size_t present = std::min(bytes, cursor.remaining());
            const std::size_t readable = kBits == 8 ? present : std::min(pixels, present * 2);
            const std::size_t shown = std::min(readable, target.roomInRow());
            const std::uint8_t* src = cursor.take(present);
            Color* dst = target.here();
            for (std::size_t i = 0; i < shown; ++i) {
                if constexpr (kBits == 8)
                    dst[i] = palette[src[i]];
                else
                    dst[i] = palette[(i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)];
            }
            target.advance(pixels);
            if (present < bytes || !cursor.has(padded - bytes))
                break;
            cursor.skip(padded - bytes);
        }
    }
}

} // namespace

void decodeRle8(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette, Color* out)
{
    decodeRunLengths<8>(file, header, palette, out);
}

void decodeRle4(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette, Color* out)
{
    decodeRunLengths<4>(file, header, palette, out);
}

} // namespace fig
