/*
 * Makes whole bitmap files in memory from one computed picture, so that the codecs are compared on
 * the same image in different encodings. A formula gives each point a colour index and a fixed
 * table turns it into a colour; three forms then go through encodeBitmap, while the run-length
 * form is compressed here and given patched headers. Nothing is random, so equal arguments give
 * equal pictures.
 */
#include "BenchPictures.h"

#include "files/BitmapEncoder.h"
#include "files/FormatOfOrigin.h"

#include <cstring>

namespace fig::bench {
namespace {

// The picture's colour index at a point: bands, a grid of lines and rings, in 40 colours.
int indexAt(int x, int y, int side)
{
    // The rings are centred at half the width and a third of the height, and grid lines win over
    // them. At side 200 the point (100, 66) is the centre: ring is 0, a multiple of 7, so the
    // index is 2. Lines give 1, rings 2 to 7 and bands 8 to 39.
    const int cx = x - side / 2, cy = y - side / 3;
    const int ring = (cx * cx + cy * cy) / (side * 3 + 1);
    if (x % 97 < 2 || y % 89 < 2)
        return 1;
    if (ring % 7 == 0)
        return 2 + (ring / 7) % 6;
    return 8 + ((x / 61) + (y / 53)) % 32;
}

std::vector<Color> palette()
{
    // The casts wrap modulo 256: entry 5 becomes red 9, green 110, blue 13. As 53 is odd, no two
    // values of i share a red.
    std::vector<Color> table(256);
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = rgb(std::uint8_t(i * 53), std::uint8_t(255 - i * 29), std::uint8_t(i * 97 + 40));
    table[0] = clWhite;
    table[1] = clBlack;
    return table;
}

Surface pictureIn(const FormatOfOrigin& origin, int side)
{
    const std::vector<Color> table = palette();
    std::vector<Color> pixels(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] = table[std::size_t(indexAt(x, y, side))];
    return Surface(side, side, std::move(pixels), origin);
}

// Run-length encodes the picture's indices as an 8-bit file: runs of equal pixels, absolute
// runs for stretches without repeats, an end of line after each row.
std::vector<std::uint8_t> rle8File(int side)
{
    std::vector<std::uint8_t> data;
    for (int fileRow = 0; fileRow < side; ++fileRow) {
        // Rows are stored bottom up: at side 200, file row 0 is picture row 199.
        const int y = side - 1 - fileRow;
        int x = 0;
        while (x < side) {
            int run = 1;
            const int index = indexAt(x, y, side);
            while (x + run < side && run < 255 && indexAt(x + run, y, side) == index)
                ++run;
            // A repeat is stored as a count and an index, the count capped at 255 to fit its byte.
            // The last one or two pixels of a row also come here, being too few for an absolute
            // run.
            if (run >= 2 || side - x < 3) {
                data.push_back(std::uint8_t(run));
                data.push_back(std::uint8_t(index));
                x += run;
                continue;
            }
            // Counts pixels that differ from their right neighbour, stopping before the first of
            // an equal pair so that the pair can start a run of its own.
            int literal = 0;
            while (x + literal < side && literal < 255 &&
                   (x + literal + 1 >= side || indexAt(x + literal, y, side) != indexAt(x + literal + 1, y, side)))
                ++literal;
            // After a zero byte, 0, 1 and 2 mean end of line, end of bitmap and a jump, so an
            // absolute run needs at least 3 pixels; shorter stretches go out one pixel at a time.
            if (literal < 3) {
                data.push_back(1);
                data.push_back(std::uint8_t(index));
                x += 1;
                continue;
            }
            data.push_back(0);
            data.push_back(std::uint8_t(literal));
            for (int i = 0; i < literal; ++i)
                data.push_back(std::uint8_t(indexAt(x + i, y, side)));
            // Absolute runs are padded to an even length: 5 pixels take 2 + 5 + 1 = 8 bytes.
            if (literal % 2)
                data.push_back(0);
            x += literal;
        }
        data.push_back(0);
        data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);

    FormatOfOrigin origin;
    origin.bitsPerPixel = 8;
    origin.palette = palette();
    std::vector<std::uint8_t> file = encodeBitmap(pictureIn(origin, 1));
    // The headers of a 1 x 1 paletted file, patched into those of the encoded picture.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    // Drops the single pixel's data and keeps the 1078 bytes of headers and colour table, after
    // which the compressed rows are appended.
    file.resize(offset);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    put32(2, std::uint32_t(offset + data.size()));  // file size
    put32(18, std::uint32_t(side));                 // width
    put32(22, std::uint32_t(side));                 // height
    put32(30, 1);                                   // compression: RLE8
    put32(34, std::uint32_t(data.size()));          // image size
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

} // namespace

const char* nameOf(Form form)
{
    switch (form) {
    case Form::Rgb24: return "24-bit";
    case Form::Paletted8: return "8-bit";
    case Form::Rle8: return "RLE8";
    case Form::BitFields32: return "32-bit fields";
    }
    return "?";
}

std::vector<Form> allForms()
{
    return {Form::Rgb24, Form::Paletted8, Form::Rle8, Form::BitFields32};
}

std::vector<std::uint8_t> benchFile(Form form, int side)
{
    FormatOfOrigin origin;
    switch (form) {
    case Form::Rgb24:
        origin.bitsPerPixel = 24;
        break;
    case Form::Paletted8:
        origin.bitsPerPixel = 8;
        origin.palette = palette();
        break;
    case Form::Rle8:
        return rle8File(side);
    case Form::BitFields32:
        origin.bitsPerPixel = 32;
        origin.compression = FormatOfOrigin::Compression::BitFields;
        origin.redMask = 0x00FF0000;
        origin.greenMask = 0x0000FF00;
        origin.blueMask = 0x000000FF;
        break;
    }
    return encodeBitmap(pictureIn(origin, side));
}

} // namespace fig::bench
