#include "RunLengthRows.h"

#include "ByteCursor.h"

#include <algorithm>
#include <limits>

namespace fig {
namespace {

enum class Escape { EndOfLine = 0, EndOfBitmap = 1, Delta = 2 };

constexpr std::size_t kShortRun = 16;

// How the data left the row it was drawing: at an end of line, by a delta to a later row
// (landing at column `x` there), or at its end, marked or not.
struct RowExit {
    enum Kind { EndOfLine, Delta, End } kind = End;
    std::size_t up = 0;
    std::size_t x = 0;
};

// Reads run-length data from the cursor until it leaves the current row, starting at column
// x. With a row to paint, writes the pixels it sets and the background where a delta within
// the row skips some; without one (the first pass) only follows the data. Runs past the row's
// end are clipped: x never passes the width. Each step takes at least two bytes.
template <int kBits>
RowExit walkRowWith(ByteCursor& cursor, std::size_t& x, std::size_t width, Color* row, const PaletteLookup& palette)
{
    while (cursor.has(2)) {
        const unsigned count = cursor.u8();
        const unsigned second = cursor.u8();
        if (count > 0) {
            // An encoded run: `count` pixels of one index, or of two alternating 4-bit indices.
            const std::size_t shown = std::min<std::size_t>(count, width - x);
            if (row) {
                if constexpr (kBits == 8) {
                    const Color color = palette[second];
                    if (shown <= kShortRun && width - x >= kShortRun) {
                        // Short runs, the most common, are written as a whole block of
                        // kShortRun pixels without a loop whose length the processor cannot
                        // guess; the pixels past the run are written over by what follows
                        // in the row, at the latest by the background after its last run.
                        for (std::size_t i = 0; i < kShortRun; ++i)
                            row[x + i] = color;
                    } else {
                        std::fill_n(row + x, shown, color);
                    }
                } else {
                    const Color colors[2] = {palette[second >> 4], palette[second & 0x0F]};
                    for (std::size_t i = 0; i < shown; ++i)
                        row[x + i] = colors[i & 1];
                }
            }
            x += shown;
        } else if (second == unsigned(Escape::EndOfLine)) {
            return {RowExit::EndOfLine};
        } else if (second == unsigned(Escape::EndOfBitmap)) {
            return {RowExit::End};
        } else if (second == unsigned(Escape::Delta)) {
            if (!cursor.has(2))
                return {RowExit::End};
            const std::size_t right = cursor.u8();
            const std::size_t up = cursor.u8();
            const std::size_t newX = x + std::min(right, width - x);
            if (up > 0)
                return {RowExit::Delta, up, newX};
            if (row)
                std::fill(row + x, row + newX, palette[0]);
            x = newX;
        } else {
            // An absolute run of `second` pixels stored one by one, padded to a 16-bit word.
            // Data cut short inside the run shows the pixels that are there and ends.
            const std::size_t pixels = second;
            const std::size_t bytes = kBits == 8 ? pixels : (pixels + 1) / 2;
            const std::size_t padded = (bytes + 1) & ~std::size_t(1);
            const std::size_t present = std::min(bytes, cursor.remaining());
            const std::size_t readable = kBits == 8 ? present : std::min(pixels, present * 2);
            const std::size_t shown = std::min(readable, width - x);
            const std::uint8_t* src = cursor.take(present);
            if (row) {
                for (std::size_t i = 0; i < shown; ++i) {
                    if constexpr (kBits == 8)
                        row[x + i] = palette[src[i]];
                    else
                        row[x + i] = palette[(i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)];
                }
            }
            x += shown;
            if (present < bytes || !cursor.has(padded - bytes))
                return {RowExit::End};
            cursor.skip(padded - bytes);
        }
    }
    return {RowExit::End};
}

// The same on a copy of the cursor and of x held in registers, handed back at the end: the
// loop runs over a million times for a large picture and must not go through memory.
template <int kBits>
RowExit walkRow(ByteCursor& cursor, std::size_t& x, std::size_t width, Color* row, const PaletteLookup& palette)
{
    ByteCursor local = cursor;
    std::size_t localX = x;
    const RowExit exit = walkRowWith<kBits>(local, localX, width, row, palette);
    cursor = local;
    x = localX;
    return exit;
}

// Where the data enters a row: the position in the file and the column.
struct RowEntry {
    static constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t position = kNever;  // files are below 4 GiB (kMaxFileBytes)
    std::uint32_t x = 0;
};

// The row index costs 8 bytes a row; beyond this many rows (a picture 131 072 pixels tall) it
// would no longer fit in the 1 MiB that opening a file may take beyond its pixels, and the
// picture is decoded in place instead. The fuzzing build, which skips large pictures, lowers
// the limit to a few rows so that its small inputs reach both ways.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::size_t kMaxIndexedRows = 16;
#else
constexpr std::size_t kMaxIndexedRows = (std::size_t(1) << 20) / sizeof(RowEntry);
#endif

// First pass: follows the data without painting and notes where it enters each row.
template <int kBits>
std::vector<RowEntry> indexRows(std::span<const std::uint8_t> file, const BitmapHeader& header,
                                const PaletteLookup& palette)
{
    const std::size_t width = std::size_t(header.width);
    const std::size_t height = std::size_t(header.height);
    std::vector<RowEntry> entries(height);
    ByteCursor cursor(file, header.pixelDataOffset);
    std::size_t row = 0;
    std::size_t x = 0;
    entries[0] = {std::uint32_t(cursor.position()), 0};
    for (;;) {
        const RowExit exit = walkRow<kBits>(cursor, x, width, nullptr, palette);
        if (exit.kind == RowExit::End)
            break;
        row += exit.kind == RowExit::EndOfLine ? 1 : exit.up;
        x = exit.kind == RowExit::EndOfLine ? 0 : exit.x;
        if (row >= height)
            break;
        entries[row] = {std::uint32_t(cursor.position()), std::uint32_t(x)};
    }
    return entries;
}

// Second pass: the rows from the top, each appended and painted whole while in the cache, so
// the pixels are written once. Pixels the data never sets show the colour of index 0.
template <int kBits>
void decodeIndexed(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette,
                   std::vector<Color>& pixels)
{
    const std::vector<RowEntry> entries = indexRows<kBits>(file, header, palette);
    const std::size_t width = std::size_t(header.width);
    const std::size_t height = std::size_t(header.height);
    pixels.clear();
    pixels.reserve(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        const RowEntry entry = entries[height - 1 - y];
        pixels.resize(pixels.size() + width);
        Color* row = pixels.data() + pixels.size() - width;
        std::size_t x = 0;
        if (entry.position != RowEntry::kNever) {
            x = entry.x;
            std::fill_n(row, x, palette[0]);
            ByteCursor cursor(file, entry.position);
            walkRow<kBits>(cursor, x, width, row, palette);
        }
        std::fill(row + x, row + width, palette[0]);
    }
}

// For pictures too tall to index: the whole picture cleared to index 0's colour, then the data
// painted in its own order, from the bottom row.
template <int kBits>
void decodeInPlace(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette,
                   std::vector<Color>& pixels)
{
    const std::size_t width = std::size_t(header.width);
    const std::size_t height = std::size_t(header.height);
    pixels.assign(width * height, palette[0]);
    ByteCursor cursor(file, header.pixelDataOffset);
    std::size_t row = 0;
    std::size_t x = 0;
    while (row < height) {
        Color* rowPixels = pixels.data() + (height - 1 - row) * width;
        const RowExit exit = walkRow<kBits>(cursor, x, width, rowPixels, palette);
        std::fill(rowPixels + x, rowPixels + width, palette[0]);  // over what short runs wrote ahead
        if (exit.kind == RowExit::End)
            break;
        row += exit.kind == RowExit::EndOfLine ? 1 : exit.up;
        x = exit.kind == RowExit::EndOfLine ? 0 : exit.x;
    }
}

template <int kBits>
void decodeRunLengths(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette,
                      std::vector<Color>& pixels)
{
    if (std::size_t(header.height) <= kMaxIndexedRows)
        decodeIndexed<kBits>(file, header, palette, pixels);
    else
        decodeInPlace<kBits>(file, header, palette, pixels);
}

} // namespace

void decodeRle8(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette,
                std::vector<Color>& pixels)
{
    decodeRunLengths<8>(file, header, palette, pixels);
}

void decodeRle4(std::span<const std::uint8_t> file, const BitmapHeader& header, const PaletteLookup& palette,
                std::vector<Color>& pixels)
{
    decodeRunLengths<4>(file, header, palette, pixels);
}

} // namespace fig
