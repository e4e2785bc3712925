// Every pixel layout the reader knows, each a small hand-made file against the pixels it must
// show. Files are written field by field (HandMadeBitmap), pixel bytes as stored: rows from the
// bottom unless the height is negative.

#include "HandMadeBitmap.h"
#include "TestPictures.h"
#include "files/BitmapDecoder.h"
#include "files/BitmapEncoder.h"
#include "files/Failure.h"
#include "files/FormatOfOrigin.h"

#include <gtest/gtest.h>

namespace fig::test {
namespace {

// Color literals read red, green, blue from the highest byte down: the stored 24-bit bytes 0x56,
// 0x34, 0x12, which are blue, green and red, are expected as 0x123456.
constexpr Color K = clBlack, W = clWhite, R = clRed, B = clBlue, G = 0x00FF00;

// A file and the picture it must give. The pixels of want run from the top row down, while the
// file's data usually starts with the bottom row, so the two lists name their rows in opposite
// order.
struct LayoutCase {
    const char* name;
    HandMadeBitmap file;
    Picture want;
};

// Lets 16-bit pixels be written as whole values, so that their bit fields can be read off against
// the masks.
std::vector<std::uint8_t> u16s(std::initializer_list<std::uint16_t> values)
{
    std::vector<std::uint8_t> out;
    for (auto v : values)
        appendU16(out, v);
    return out;
}

// The same for 32-bit pixels, used where the channels do not fall on byte boundaries.
std::vector<std::uint8_t> u32s(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> out;
    for (auto v : values)
        appendU32(out, v);
    return out;
}

// Red rises as green falls, so no two entries are equal and reading a wrong index shows up as a
// wrong colour. Entry 128 is rgb(128, 127, 7).
std::vector<Color> ramp256()
{
    std::vector<Color> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(rgb(std::uint8_t(i), std::uint8_t(255 - i), 7));
    return table;
}

// Builds a file whose pixels are indices into palette. The data goes in exactly as given, so the
// caller pads the rows and puts them in file order. Fields not set here keep HandMadeBitmap's
// defaults.
HandMadeBitmap paletted(int bits, std::vector<Color> palette, int width, int height, std::vector<std::uint8_t> data)
{
    HandMadeBitmap f;
    f.bitsPerPixel = std::uint16_t(bits);
    f.palette = std::move(palette);
    f.width = width;
    f.height = height;
    f.pixelData = std::move(data);
    return f;
}

// Builds a file whose pixels hold their own colour. As in paletted, the data is stored as given;
// one case relies on this to leave out the last row's padding.
HandMadeBitmap trueColour(int bits, int width, int height, std::vector<std::uint8_t> data,
                          std::vector<std::uint32_t> masks = {}, std::uint32_t headerSize = 40)
{
    HandMadeBitmap f;
    f.headerSize = headerSize;
    f.bitsPerPixel = std::uint16_t(bits);
    f.width = width;
    f.height = height;
    f.pixelData = std::move(data);
    f.masks = std::move(masks);
    // Compression 3 announces bit fields and 0 plain pixels. The test reads f.masks because the
    // parameter has just been moved from.
    f.compression = f.masks.empty() ? 0 : 3;
    return f;
}

// Changes a copy of a built file and returns it, so a case can bend one field inside the table's
// initialiser. The change runs after the builder and overrides it: one case sets compression back
// to 0 on a file that has masks.
template <typename Change>
HandMadeBitmap with(HandMadeBitmap f, Change change)
{
    change(f);
    return f;
}

// The cases are built on the first call and shared afterwards, so the reference returned stays
// valid and callers must copy a picture before altering it.
const std::vector<LayoutCase>& uncompressedCases()
{
    // A channel of n bits is scaled to 0..255 by value * 255 / (2^n - 1), rounded to nearest. In
    // 5-5-5, 3 gives 24.7, so 25, and 16 gives 131.6, so 132. In 2-3-1 the pixel 0x1B splits into
    // 1, 5 and 1, giving 85, 182 and 255. In the 18-bit channel 131072 of 262143 lies just above
    // 127.5 and gives 128. Cutting off the fraction, or keeping only a channel's top 8 bits and a
    // rough scale, would miss some of these.
    static const std::vector<LayoutCase> cases = {
        {"1 bit, a row of 9 crossing a byte", paletted(1, {R, B}, 9, 2, paddedRows({{0x00, 0x80}, {0xAA, 0x80}})),
         {9, 2, {B, R, B, R, B, R, B, R, B, /**/ R, R, R, R, R, R, R, R, B}}},
        {"1 bit, a table of one entry: index 1 reads entry 0", paletted(1, {G}, 2, 1, paddedRows({{0x80}})),
         {2, 1, {G, G}}},
        {"4 bit, a table of 3: index 7 reads entry 0", paletted(4, {R, G, B}, 3, 1, paddedRows({{0x21, 0x70}})),
         {3, 1, {B, G, R}}},
        {"8 bit, colours used 0 means all 256", with(paletted(8, ramp256(), 2, 2, paddedRows({{0, 255}, {128, 3}})),
                                                    [](HandMadeBitmap& f) { f.colorsUsed = 0; }),
         {2, 2, {rgb(128, 127, 7), rgb(3, 252, 7), rgb(0, 255, 7), rgb(255, 0, 7)}}},
        {"8 bit, index 200 beyond a table of two reads entry 0", paletted(8, {G, B}, 3, 1, paddedRows({{1, 0, 200}})),
         {3, 1, {B, G, G}}},
        {"8 bit, the pixel data offset past a gap is honoured",
         with(paletted(8, {G, B}, 2, 1, paddedRows({{1, 0}})), [](HandMadeBitmap& f) { f.gapBeforePixels = 10; }),
         {2, 1, {B, G}}},
        {"8 bit, table entries declared beyond the data offset are left out",
         // Three entries declared, room for two before the pixels: index 2 reads entry 0.
         with(paletted(8, {G, B}, 3, 1, paddedRows({{0, 1, 2}})), [](HandMadeBitmap& f) { f.colorsUsed = 3; }),
         {3, 1, {G, B, G}}},
        {"16 bit without masks is 5-5-5, scaled by rounding",
         trueColour(16, 4, 1, paddedRows({u16s({0x7FFF, 3 << 10, (16 << 5) | 1, 0x8000})})),
         {4, 1, {W, rgb(25, 0, 0), rgb(0, 132, 8), K}}},
        {"16 bit, 5-6-5 bit fields",
         trueColour(16, 4, 1, paddedRows({u16s({0xF800, 0x07E0, 11 << 5, 0x001F})}), {0xF800, 0x07E0, 0x001F}),
         {4, 1, {R, G, rgb(0, 45, 0), B}}},
        {"16 bit, 2-3-1 bit fields", trueColour(16, 2, 1, paddedRows({u16s({0x1B, 0x3F})}), {0x30, 0x0E, 0x01}),
         {2, 1, {rgb(85, 182, 255), W}}},
        {"16 bit bit fields with a colour table after the masks, which is skipped",
         with(trueColour(16, 1, 1, paddedRows({u16s({0x07E0})}), {0xF800, 0x07E0, 0x001F}),
              [](HandMadeBitmap& f) { f.palette = {R, B}; }),
         {1, 1, {G}}},
        {"24 bit, odd width padded to 4 bytes",
         trueColour(24, 3, 2, paddedRows({{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x56, 0x34, 0x12}})),
         {3, 2, {W, K, 0x123456, R, G, B}}},
        {"24 bit, negative height stores rows from the top",
         trueColour(24, 1, -2, paddedRows({{0, 0, 0xFF}, {0xFF, 0, 0}})), {1, 2, {R, B}}},
        {"24 bit, the padding after the last row may be missing", trueColour(24, 1, 2, {0, 0, 0xFF, 0, 0xFF, 0, 0}),
         {1, 2, {B, R}}},
        {"24 bit with a colour table, which is skipped",
         with(trueColour(24, 1, 1, paddedRows({{0, 0xFF, 0}})), [](HandMadeBitmap& f) { f.palette = {R, B, W}; }),
         {1, 1, {G}}},
        {"32 bit without masks is blue, green, red and an ignored byte",
         trueColour(32, 2, 1, {0x12, 0x34, 0x56, 0xAB, 0xFF, 0, 0, 0xFF}), {2, 1, {0x563412, B}}},
        {"32 bit bit fields moving whole bytes",
         trueColour(32, 1, 1, {0x99, 0x33, 0x22, 0x11}, {0xFF000000, 0x00FF0000, 0x0000FF00}), {1, 1, {0x112233}}},
        {"32 bit, 10-10-10 bit fields",
         trueColour(32, 1, 1, u32s({(1023u << 20) | (512u << 10) | 100u}), {0x3FF00000, 0x000FFC00, 0x000003FF}),
         {1, 1, {rgb(255, 128, 25)}}},
        {"32 bit, 7-18-7 bit fields: an 18-bit channel",
         trueColour(32, 1, 1, u32s({(127u << 25) | (131072u << 7) | 1u}), {0xFE000000, 0x01FFFF80, 0x0000007F}),
         {1, 1, {rgb(255, 128, 2)}}},
        {"32 bit, a zero mask reads as 0", trueColour(32, 1, 1, u32s({0xFFFFFFFF}), {0x00FF0000, 0, 0x000000FF}),
         {1, 1, {rgb(255, 0, 255)}}},
        {"core header, 3-byte table entries", with(paletted(8, {R, G, B}, 3, 1, paddedRows({{2, 1, 0}})),
                                                   [](HandMadeBitmap& f) { f.headerSize = 12; }),
         {3, 1, {B, G, R}}},
        {"core header, 24 bit", with(trueColour(24, 2, 1, paddedRows({{0xFF, 0, 0, 0, 0, 0xFF}})),
                                     [](HandMadeBitmap& f) { f.headerSize = 12; }),
         {2, 1, {B, R}}},
        {"52-byte header: masks inside it",
         trueColour(32, 1, 1, {0x99, 0x33, 0x22, 0x11}, {0xFF000000, 0x00FF0000, 0x0000FF00}, 52), {1, 1, {0x112233}}},
        {"56-byte header: masks and alpha mask inside it",
         trueColour(32, 1, 1, {0x99, 0x33, 0x22, 0x11}, {0x0000FF00, 0x00FF0000, 0xFF000000, 0xFF}, 56),
         {1, 1, {0x332211}}},
        {"108-byte header, 16 bit bit fields",
         trueColour(16, 2, 1, paddedRows({u16s({0xF800, 0x001F})}), {0xF800, 0x07E0, 0x001F, 0}, 108), {2, 1, {R, B}}},
        {"64-byte header of the other system: its first 40 bytes are read",
         with(paletted(8, {R, G, B}, 3, 1, paddedRows({{2, 0, 1}})), [](HandMadeBitmap& f) { f.headerSize = 64; }),
         {3, 1, {B, R, G}}},
        {"41-byte header, a size no one defined: its first 40 bytes are read",
         with(trueColour(24, 2, 1, paddedRows({{0xFF, 0, 0, 0, 0, 0xFF}})), [](HandMadeBitmap& f) { f.headerSize = 41; }),
         {2, 1, {B, R}}},
        {"200-byte header, 16 bit bit fields inside it",
         trueColour(16, 2, 1, paddedRows({u16s({0xF800, 0x07E0})}), {0xF800, 0x07E0, 0x001F}, 200), {2, 1, {R, G}}},
        {"124-byte header, 8 bit with its table after it", with(paletted(8, {R, G, B}, 3, 1, paddedRows({{1, 2, 0}})),
                                                               [](HandMadeBitmap& f) { f.headerSize = 124; }),
         {3, 1, {G, B, R}}},
        {"124-byte header without bit fields ignores the masks in it",
         with(trueColour(32, 1, 1, {0x01, 0x02, 0x03, 0x00}, {0xFF, 0xFF00, 0xFF0000}, 124),
              [](HandMadeBitmap& f) { f.compression = 0; }),
         {1, 1, {0x030201}}},
    };
    return cases;
}

// The data is the compressed stream itself, not padded rows. It starts from paletted because
// run-length pixels are palette indices too.
HandMadeBitmap runLength(int bits, std::vector<Color> palette, int width, int height, std::vector<std::uint8_t> data)
{
    HandMadeBitmap f = paletted(bits, std::move(palette), width, height, std::move(data));
    // 1 marks 8-bit run-length data and 2 the 4-bit kind, so bits must be 8 or 4.
    f.compression = bits == 8 ? 1 : 2;
    return f;
}

// The streams are read in pairs. A count above 0 repeats the byte after it; after a 0 comes a
// command: 0 ends the line, 1 ends the bitmap, 2 moves right and up by the next two bytes, and 3
// or more gives that many literal pixels, padded to an even number of bytes.
const std::vector<LayoutCase>& runLengthCases()
{
    // In the RLE8 delta case, 1, 1 paints one red pixel at the bottom left and leaves the position
    // at column 1; 0, 2, 2, 1 moves it to column 3 of the row above, where 1, 2 paints green. In
    // RLE4 the byte holds two indices: 5, 0x12 paints 1, 2, 1, 2, 1, and the literal run 0x32,
    // 0x13, 0x20 gives 3, 2, 1, 3, 2, its last nibble unused and a zero byte added to make the
    // length even.
    static const std::vector<LayoutCase> cases = {
        {"RLE8, encoded runs and end of line",
         runLength(8, {K, R, G, B}, 4, 2, {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}), {4, 2, {G, G, B, B, R, R, R, R}}},
        {"RLE8, an absolute run of 3 padded to a word",
         runLength(8, {K, R, G, B}, 4, 2, {0, 3, 1, 2, 3, 0, 1, 1, 0, 0, 4, 2, 0, 1}),
         {4, 2, {G, G, G, G, R, G, B, R}}},
        {"RLE8, an absolute run of 4 needs no padding",
         runLength(8, {K, R, G, B}, 4, 1, {0, 4, 3, 2, 1, 3, 0, 1}), {4, 1, {B, G, R, B}}},
        {"RLE8, a delta skips pixels, which keep index 0's colour",
         runLength(8, {W, R, G}, 4, 2, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}), {4, 2, {W, W, W, G, R, W, W, W}}},
        {"RLE8, a missing end of bitmap", runLength(8, {K, R, G}, 2, 2, {2, 1, 0, 0, 2, 2}), {2, 2, {G, G, R, R}}},
        {"RLE8, rows left out keep index 0's colour", runLength(8, {B, R}, 2, 3, {2, 1, 0, 1}),
         {2, 3, {B, B, B, B, R, R}}},
        {"RLE4, an encoded run alternates the two nibbles, an absolute run of 5 is padded",
         runLength(4, {K, R, G, B}, 5, 2, {5, 0x12, 0, 0, 0, 5, 0x32, 0x13, 0x20, 0, 0, 1}),
         {5, 2, {B, G, R, B, G, R, G, R, G, R}}},
        {"RLE4, an absolute run of 3 takes two bytes and no padding",
         runLength(4, {K, R, G, B}, 5, 1, {0, 3, 0x12, 0x30, 2, 0x33, 0, 1}), {5, 1, {R, G, B, B, B}}},
        {"RLE4, a delta", runLength(4, {W, R}, 3, 2, {0, 2, 1, 1, 2, 0x11, 0, 1}), {3, 2, {W, R, R, W, W, W}}},
        // Short runs are written as a block of 16 pixels; what follows must write over the rest.
        {"RLE8, a short run then an end of line on a wide row",
         runLength(8, {W, R, G}, 20, 2, {2, 1, 0, 0, 1, 2, 0, 2, 3, 0, 1, 1, 0, 1}),
         {20, 2, {G, W, W, W, R, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W,
                  R, R, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W}}},
    };
    return cases;
}

// Decodes each file and compares it with its reference. A Failure is caught inside the loop and
// counted against its own case, so the cases after it still run.
void expectCasesDecode(const std::vector<LayoutCase>& cases)
{
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const Picture got = pictureOf(decodeBitmap(c.file.bytes()));
            EXPECT_EQ(firstDifference(got, c.want), "");
        } catch (const Failure& f) {
            ADD_FAILURE() << "refused: " << f.what();
        }
    }
}

TEST(BitmapLayouts, UncompressedRowsShowTheirReferencePixels)
{
    expectCasesDecode(uncompressedCases());
}

TEST(BitmapLayouts, RunLengthRowsShowTheirReferencePixels)
{
    expectCasesDecode(runLengthCases());
}

// Run-length pictures are decoded from the top with an index of where each row starts, up to
// 131 072 rows; taller ones are decoded in the file's order. Both must show the same picture:
// here ends of line, a delta within a row, short runs on a row of 20 and a run past the end.
TEST(BitmapLayouts, TallRunLengthPicturesShowTheSamePixels)
{
    // The last height read with the row index and the first one read in file order.
    for (int height : {131072, 131073}) {
        SCOPED_TRACE("height " + std::to_string(height));
        // File row 0 is a full run of 20 red pixels. Row 1 moves one pixel to the right with 0, 2,
        // 1, 0 and paints a single green one, so its column 0 must keep the colour of index 0.
        std::vector<std::uint8_t> data = {20, 1, 0, 0, 0, 2, 1, 0, 1, 2, 0, 0};
        // Rows 2 to height - 2 hold nothing but an end of line and stay white.
        for (int row = 2; row < height - 1; ++row)
            data.insert(data.end(), {0, 0});
        // The last file row asks for 25 pixels where only 20 fit; the 5 left over must not spill
        // into another row.
        data.insert(data.end(), {25, 3, 0, 1});
        // Starts out all white, the colour of index 0, so only painted pixels need setting. File
        // rows count from the bottom and these pixels from the top: file row r begins at (height -
        // 1 - r) * 20.
        Picture want{20, height, std::vector<Color>(std::size_t(20) * std::size_t(height), W)};
        std::fill_n(want.pixels.begin(), 20, B);                                       // the top row
        want.pixels[std::size_t(height - 2) * 20 + 1] = G;                             // file row 1
        std::fill_n(want.pixels.begin() + std::ptrdiff_t(height - 1) * 20, 20, R);     // the bottom row
        const Picture got = pictureOf(decodeBitmap(runLength(8, {W, R, G, B}, 20, height, data).bytes()));
        EXPECT_EQ(firstDifference(got, want), "");
    }
}

// Guards the comparison the other tests rest on: if firstDifference found no difference in any
// pair, they would all pass whatever the decoder did.
TEST(BitmapLayouts, AWrongReferenceIsNoticed)
{
    const LayoutCase& c = uncompressedCases().front();
    // A copy, since the case table is shared. Pixel 3 is red in the true picture, so green there
    // is a real difference of one pixel.
    Picture wrong = c.want;
    wrong.pixels[3] = G;
    EXPECT_NE(firstDifference(pictureOf(decodeBitmap(c.file.bytes())), wrong), "");
}

// A picture without pixels, whether the file is empty or declares no width or no height, is an
// empty drawing with no format of origin: saving it writes zero bytes.
TEST(BitmapLayouts, PicturesWithoutPixelsAreEmptyDrawings)
{
    // The first case has no header at all; the others have a complete one with a single dimension
    // of zero. The run-length file also holds an end-of-bitmap command, so there is data but no
    // pixel for it to fill.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"zero bytes", {}},
        {"width 0", trueColour(24, 0, 5, {}).bytes()},
        {"height 0", trueColour(24, 5, 0, {}).bytes()},
        {"run-length, width 0", runLength(8, {R}, 0, 3, {0, 1}).bytes()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // No Failure is caught here, so refusing one of these files instead of giving an empty
        // surface fails the test.
        const Surface s = decodeBitmap(bytes);
        EXPECT_EQ(s.width(), 0);
        EXPECT_EQ(s.height(), 0);
        EXPECT_EQ(formatOfOrigin(s), nullptr);
        EXPECT_TRUE(encodeBitmap(s).empty());
    }
}

} // namespace
} // namespace fig::test
