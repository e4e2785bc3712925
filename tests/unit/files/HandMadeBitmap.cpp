/*
 * Builds the bytes of a bitmap file in memory, in file order: file header, information header,
 * masks, palette, gap, pixels. Values the caller set go into the headers unchecked, so they may
 * contradict the data that follows. Everything is appended little-endian to one growing vector,
 * whose length therefore serves as the current file position.
 */
#include "HandMadeBitmap.h"

namespace fig::test {

void appendU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    appendU16(out, std::uint16_t(v));
    appendU16(out, std::uint16_t(v >> 16));
}

std::vector<std::uint8_t> paddedRows(std::initializer_list<std::vector<std::uint8_t>> rowsFromBottom)
{
    std::vector<std::uint8_t> out;
    for (const auto& row : rowsFromBottom) {
        out.insert(out.end(), row.begin(), row.end());
        // Rounding the running total pads just this row, because each earlier row already ended on
        // a multiple of 4: a first row of 5 bytes grows to 8.
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

std::vector<std::uint8_t> HandMadeBitmap::bytes() const
{
    const bool core = headerSize == 12;
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t masksAfterHeader = headerSize == 40 ? masks.size() * 4 : 0;
    const std::size_t tableOffset = 14 + headerSize + masksAfterHeader;
    // With a 40-byte header, no masks, two palette entries and no gap this gives 14 + 40 + 8 = 62.
    const std::uint32_t offset =
        dataOffset.value_or(std::uint32_t(tableOffset + palette.size() * entrySize + gapBeforePixels));

    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    appendU32(out, 0);  // file size, patched below
    appendU32(out, 0);
    appendU32(out, offset);
    appendU32(out, headerSize);
    if (core) {
        appendU16(out, std::uint16_t(width));
        appendU16(out, std::uint16_t(height));
        appendU16(out, planes);
        appendU16(out, bitsPerPixel);
    } else {
        appendU32(out, std::uint32_t(width));
        appendU32(out, std::uint32_t(height));
        appendU16(out, planes);
        appendU16(out, bitsPerPixel);
        appendU32(out, compression);
        appendU32(out, imageSize.value_or(std::uint32_t(pixelData.size())));
        appendU32(out, resolution);
        appendU32(out, resolution);
        appendU32(out, colorsUsed.value_or(std::uint32_t(palette.size())));
        appendU32(out, 0);
        if (headerSize > 40) {
            // Only masks that fit whole inside the header are written: 52 bytes hold three, 56
            // hold four.
            for (std::size_t i = 0; i < masks.size() && 40 + 4 * i + 4 <= headerSize; ++i)
                appendU32(out, masks[i]);
            out.resize(14 + headerSize, 0);
        } else {
            for (std::uint32_t m : masks)
                appendU32(out, m);
        }
    }
    for (Color c : palette) {
        out.push_back(blueOf(c));
        out.push_back(greenOf(c));
        out.push_back(redOf(c));
        if (!core)
            out.push_back(0);
    }
    out.resize(out.size() + gapBeforePixels, 0xEE);
    // A larger offset is reached with filler; a smaller one cuts nothing, so the header then
    // points into bytes already written.
    if (!dataOffset || *dataOffset >= out.size())
        out.resize(dataOffset.value_or(std::uint32_t(out.size())), 0xEE);
    out.insert(out.end(), pixelData.begin(), pixelData.end());
    const std::uint32_t size = std::uint32_t(out.size());
    // The total is known only now, so it overwrites the zeros at bytes 2 to 5, lowest byte first.
    for (int i = 0; i < 4; ++i)
        out[2 + i] = std::uint8_t(size >> (8 * i));
    return out;
}

} // namespace fig::test
