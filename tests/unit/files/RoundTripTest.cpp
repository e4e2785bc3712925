// Opening a file and saving it again: the drawing keeps its pixels and, where its format of
// origin says so, its bytes.

#include "HandMadeBitmap.h"
#include "TestPictures.h"
#include "files/BitmapDecoder.h"
#include "files/BitmapEncoder.h"
#include "files/Failure.h"
#include "files/FormatOfOrigin.h"

#include <gtest/gtest.h>

#include <functional>

namespace fig::test {
namespace {

constexpr Color K = clBlack, W = clWhite, R = clRed, B = clBlue, G = 0x00FF00;

std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes.at(at)) | (std::uint32_t(bytes.at(at + 1)) << 8) |
           (std::uint32_t(bytes.at(at + 2)) << 16) | (std::uint32_t(bytes.at(at + 3)) << 24);
}

std::uint16_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint16_t(bytes.at(at) | (bytes.at(at + 1) << 8));
}

// A file exactly as the writer lays it out: resolution 0, colours used = the table's length.
HandMadeBitmap canonical(int bits, int width, int height, std::vector<std::uint8_t> rows,
                         std::vector<Color> palette = {}, std::vector<std::uint32_t> masks = {})
{
    HandMadeBitmap f;
    f.resolution = 0;
    f.bitsPerPixel = std::uint16_t(bits);
    f.width = width;
    f.height = height;
    f.pixelData = std::move(rows);
    f.palette = std::move(palette);
    f.masks = std::move(masks);
    f.compression = f.masks.empty() ? 0 : 3;
    return f;
}

template <typename Change>
HandMadeBitmap with(HandMadeBitmap f, Change change)
{
    change(f);
    return f;
}

std::vector<Color> greys(int count)
{
    std::vector<Color> out;
    for (int i = 0; i < count; ++i)
        out.push_back(rgb(std::uint8_t(i * 255 / (count - 1)), std::uint8_t(i * 255 / (count - 1)), std::uint8_t(i)));
    return out;
}

struct ByteForByte {
    const char* variant;
    std::vector<std::uint8_t> file;
};

// Files already in the writer's form, and run-length files in any form, come back unchanged.
TEST(RoundTrip, UntouchedDrawingsAreWrittenBackByteForByte)
{
    const std::vector<ByteForByte> cases = {
        {"1 bit, width 3", canonical(1, 3, 2, paddedRows({{0xA0}, {0x40}}), {R, B}).bytes()},
        {"4 bit, a short table of 5", canonical(4, 5, 2, paddedRows({{0x01, 0x23, 0x40}, {0x43, 0x21, 0x00}}), greys(5)).bytes()},
        {"8 bit, a table of 3, width 7", canonical(8, 7, 1, paddedRows({{0, 1, 2, 2, 1, 0, 1}}), {R, G, B}).bytes()},
        {"8 bit, a full table of 256", canonical(8, 2, 2, paddedRows({{0, 255}, {17, 200}}), greys(256)).bytes()},
        {"core header, 8 bit, full table",
         with(canonical(8, 3, 2, paddedRows({{0, 1, 2}, {255, 3, 4}}), greys(256)), [](auto& f) { f.headerSize = 12; }).bytes()},
        {"core header, 1 bit", with(canonical(1, 9, 1, paddedRows({{0xFF, 0x80}}), {G, R}), [](auto& f) { f.headerSize = 12; }).bytes()},
        {"core header, 24 bit", with(canonical(24, 2, 1, paddedRows({{1, 2, 3, 4, 5, 6}})), [](auto& f) { f.headerSize = 12; }).bytes()},
        {"16 bit 5-5-5 without masks", canonical(16, 3, 1, paddedRows({{0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00}})).bytes()},
        {"16 bit 5-6-5 bit fields",
         canonical(16, 2, 2, paddedRows({{0x00, 0xF8, 0xE0, 0x07}, {0x1F, 0x00, 0xAA, 0x11}}), {}, {0xF800, 0x07E0, 0x001F}).bytes()},
        {"16 bit 2-3-1 bit fields", canonical(16, 1, 1, paddedRows({{0x1B, 0x00}}), {}, {0x30, 0x0E, 0x01}).bytes()},
        {"24 bit, width 1", canonical(24, 1, 2, paddedRows({{1, 2, 3}, {4, 5, 6}})).bytes()},
        {"24 bit, width 5", canonical(24, 5, 1, paddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}})).bytes()},
        {"32 bit without masks", canonical(32, 2, 1, {1, 2, 3, 0, 4, 5, 6, 0}).bytes()},
        {"32 bit bit fields moving bytes", canonical(32, 1, 1, {0, 3, 2, 1}, {}, {0xFF000000, 0x00FF0000, 0x0000FF00}).bytes()},
        // Channels wider than 8 bits keep the values that 8-bit colours narrow to: green 514, not 512.
        {"32 bit 10-10-10 bit fields", canonical(32, 1, 1, {0x64, 0x08, 0xF8, 0x3F}, {}, {0x3FF00000, 0x000FFC00, 0x000003FF}).bytes()},
        // Run-length files keep every byte, even those the writer would never produce.
        {"RLE8 with a delta and no end of bitmap",
         with(canonical(8, 4, 2, {2, 1, 0, 2, 1, 1, 0, 3, 1, 2, 1, 0}, {W, R, G}), [](auto& f) { f.compression = 1; f.resolution = 2835; }).bytes()},
        {"RLE4 with an absolute run", with(canonical(4, 5, 1, {0, 5, 0x12, 0x12, 0x10, 0, 0, 1}, {W, R, G}), [](auto& f) { f.compression = 2; }).bytes()},
    };
    for (const ByteForByte& c : cases) {
        SCOPED_TRACE(c.variant);
        const Surface s = decodeBitmap(c.file);
        EXPECT_EQ(encodeBitmap(s), c.file);
    }
}

TEST(RoundTrip, TheFormatOfOriginIsKept)
{
    using C = FormatOfOrigin::Compression;
    using H = FormatOfOrigin::Header;
    struct Case {
        const char* variant;
        std::vector<std::uint8_t> file;
        H header;
        C compression;
        int bits;
        std::vector<Color> palette;
        std::uint32_t masks[3];
        bool keepsFile;
    };
    const std::vector<Case> cases = {
        {"8 bit", canonical(8, 1, 1, {1, 0, 0, 0}, {R, G, B}).bytes(), H::Info, C::None, 8, {R, G, B}, {0, 0, 0}, false},
        {"core 4 bit", with(canonical(4, 1, 1, {0x10, 0, 0, 0}, {R, G}), [](auto& f) { f.headerSize = 12; }).bytes(),
         H::Core, C::None, 4, {R, G}, {0, 0, 0}, false},
        {"16 bit default", canonical(16, 1, 1, {0, 0, 0, 0}).bytes(), H::Info, C::None, 16, {}, {0, 0, 0}, false},
        {"bit fields in a 108-byte header",
         with(canonical(16, 1, 1, {0, 0, 0, 0}, {}, {0xF800, 0x07E0, 0x001F, 0}), [](auto& f) { f.headerSize = 108; }).bytes(),
         H::Info, C::BitFields, 16, {}, {0xF800, 0x07E0, 0x001F}, false},
        {"RLE8", with(canonical(8, 1, 1, {1, 1, 0, 1}, {R, G}), [](auto& f) { f.compression = 1; }).bytes(), H::Info, C::Rle8, 8,
         {R, G}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const Surface s = decodeBitmap(c.file);
        ASSERT_NE(formatOfOrigin(s), nullptr);
        const FormatOfOrigin& o = *formatOfOrigin(s);
        EXPECT_EQ(o.header, c.header);
        EXPECT_EQ(o.compression, c.compression);
        EXPECT_EQ(o.bitsPerPixel, c.bits);
        EXPECT_EQ(o.palette, c.palette);
        EXPECT_EQ(o.redMask, c.masks[0]);
        EXPECT_EQ(o.greenMask, c.masks[1]);
        EXPECT_EQ(o.blueMask, c.masks[2]);
        const std::span<const std::uint8_t> kept = keptFileOf(s);
        EXPECT_EQ(std::vector<std::uint8_t>(kept.begin(), kept.end()), c.keepsFile ? c.file : std::vector<std::uint8_t>{});
    }
}

// Long headers go out as the 40-byte one, with the same depth, table and masks; top-down rows
// go out bottom-up. The pixels stay.
TEST(RoundTrip, OtherHeadersAndRowOrdersAreWrittenInTheUsualForm)
{
    struct Case {
        const char* variant;
        HandMadeBitmap file;
        std::uint32_t compression;
        std::vector<std::uint32_t> masksAt54;
    };
    const std::vector<Case> cases = {
        {"124-byte header, 8 bit", with(canonical(8, 3, 1, paddedRows({{2, 1, 0}}), {R, G, B}), [](auto& f) { f.headerSize = 124; }), 0, {}},
        {"108-byte header, 32 bit bit fields",
         with(canonical(32, 1, 1, {0, 3, 2, 1}, {}, {0xFF000000, 0x00FF0000, 0x0000FF00, 0}), [](auto& f) { f.headerSize = 108; }), 3,
         {0xFF000000, 0x00FF0000, 0x0000FF00}},
        {"52-byte header, 16 bit bit fields",
         with(canonical(16, 1, 1, {0x1F, 0, 0, 0}, {}, {0xF800, 0x07E0, 0x001F}), [](auto& f) { f.headerSize = 52; }), 3,
         {0xF800, 0x07E0, 0x001F}},
        {"56-byte header, an alpha mask dropped",
         with(canonical(32, 1, 1, {1, 2, 3, 4}, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), [](auto& f) { f.headerSize = 56; }), 3,
         {0xFF0000, 0xFF00, 0xFF}},
        {"24 bit top-down", with(canonical(24, 1, -2, paddedRows({{0, 0, 0xFF}, {0xFF, 0, 0}})), [](auto&) {}), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const std::vector<std::uint8_t> source = c.file.bytes();
        const Surface s = decodeBitmap(source);
        const std::vector<std::uint8_t> out = encodeBitmap(s);
        EXPECT_EQ(u32At(out, 14), 40u) << "header size";
        EXPECT_EQ(std::int32_t(u32At(out, 22)), std::abs(c.file.height)) << "height, bottom-up";
        EXPECT_EQ(u16At(out, 28), c.file.bitsPerPixel) << "bits per pixel";
        EXPECT_EQ(u32At(out, 30), c.compression) << "compression";
        for (std::size_t i = 0; i < c.masksAt54.size(); ++i)
            EXPECT_EQ(u32At(out, 54 + 4 * i), c.masksAt54[i]) << "mask " << i;
        const Surface again = decodeBitmap(out);
        EXPECT_EQ(firstDifference(pictureOf(again), pictureOf(s)), "");
        EXPECT_EQ(formatOfOrigin(again)->palette, formatOfOrigin(s)->palette);
    }
}

// A core-header table shorter than 2^bpp is written full, padded with black: the core header
// has no count, and readers take its table as full.
TEST(RoundTrip, AShortCoreTableIsPaddedToFull)
{
    HandMadeBitmap f = canonical(4, 2, 1, {0x12, 0, 0, 0}, {R, G, B});
    f.headerSize = 12;
    const std::vector<std::uint8_t> out = encodeBitmap(decodeBitmap(f.bytes()));
    EXPECT_EQ(u32At(out, 10), 14u + 12u + 16u * 3u) << "data offset after 16 entries of 3 bytes";
    const std::vector<std::uint8_t> table(out.begin() + 26, out.begin() + 26 + 12);
    EXPECT_EQ(table, (std::vector<std::uint8_t>{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pictureOf(decodeBitmap(out)), (Picture{2, 1, {G, B}}));
}

Surface painted(Surface s, Color brush, int left, int top, int right, int bottom)
{
    s.setBrushColor(brush);
    s.fillRect(left, top, right, bottom);
    return s;
}

// Colours drawn on a paletted drawing are stored as the nearest table entry by squared RGB
// distance; among equals the first entry wins. The table itself is written unchanged.
TEST(RoundTrip, ColoursDrawnOnAPalettedDrawingTakeTheNearestEntry)
{
    struct Case {
        const char* what;
        HandMadeBitmap file;
        Color brush;
        std::uint8_t storedByte;  // the first pixel byte after painting pixel 0 (and 1 for 4 bits)
        Color shown;
    };
    const std::vector<Case> cases = {
        {"8 bit, a near red", canonical(8, 2, 1, {0, 0, 0, 0}, {K, R, G, W}), 0xF01010, 1, R},
        {"8 bit, mid grey is nearer white", canonical(8, 2, 1, {0, 0, 0, 0}, {K, R, G, W}), 0x808080, 3, W},
        {"8 bit, a tie goes to the first entry", canonical(8, 2, 1, {1, 1, 0, 0}, {0x000000, 0x020202}), 0x010101, 0, K},
        {"8 bit, a duplicate entry: the first", canonical(8, 2, 1, {0, 0, 0, 0}, {G, R, R}), R, 1, R},
        {"4 bit, two pixels in one byte", canonical(4, 3, 1, {0x00, 0x00, 0, 0}, greys(16)), greys(16)[9], 0x99, greys(16)[9]},
        {"1 bit, eight pixels in one byte", canonical(1, 9, 1, {0x00, 0x00, 0, 0}, {K, W}), 0xEEEEEE, 0xC0, W},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> source = c.file.bytes();
        const Surface s = painted(decodeBitmap(source), c.brush, 0, 0, 2, 1);
        const std::vector<std::uint8_t> out = encodeBitmap(s);
        ASSERT_EQ(out.size(), source.size());
        const std::size_t data = u32At(out, 10);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + std::ptrdiff_t(data)),
                  std::vector<std::uint8_t>(source.begin(), source.begin() + std::ptrdiff_t(data)))
            << "headers and table unchanged";
        EXPECT_EQ(int(out[data]), int(c.storedByte));
        EXPECT_EQ(decodeBitmap(out).pixel(1, 0), c.shown);
    }
}

// Bit-field pixels are narrowed to the nearest value of each channel's width, the value that
// reads back as the nearest colour: 0x123456 on 5-6-5 is stored as 2, 13, 10 and shows as
// 16, 53, 82.
TEST(RoundTrip, ColoursDrawnOnBitFieldsAreNarrowedToTheChannels)
{
    const HandMadeBitmap source = canonical(16, 1, 1, {0, 0, 0, 0}, {}, {0xF800, 0x07E0, 0x001F});
    const std::vector<std::uint8_t> out = encodeBitmap(painted(decodeBitmap(source.bytes()), 0x123456, 0, 0, 1, 1));
    EXPECT_EQ(u32At(out, 30), 3u);
    EXPECT_EQ(u16At(out, 66), (2 << 11) | (13 << 5) | 10);
    EXPECT_EQ(decodeBitmap(out).pixel(0, 0), rgb(16, 53, 82));
}

// A run-length drawing once painted, and a drawing that began blank, are written at 24 bits
// with the 40-byte header; the header fields below are spelt out byte by byte.
TEST(RoundTrip, BlankAndPaintedRunLengthDrawingsAreWrittenAt24Bits)
{
    // 1 x 2: rows of 3 bytes padded to 4; bottom row first.
    const std::vector<std::uint8_t> oneByTwo = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,   // signature, file size 62, reserved, data offset 54
        40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, // header size, width 1, height 2, planes, 24 bits
        0, 0, 0, 0, 8, 0, 0, 0,                           // no compression, image size 8
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // resolutions, colours used, important
        0xFF, 0xFF, 0xFF, 0,                              // bottom row: white
        0x56, 0x34, 0x12, 0,                              // top row: 0x123456
    };
    EXPECT_EQ(encodeBitmap(painted(Surface(1, 2), 0x123456, 0, 0, 1, 1)), oneByTwo);

    HandMadeBitmap rle8 = canonical(8, 1, 2, {1, 1, 0, 0, 1, 0, 0, 1}, {W, R});
    rle8.compression = 1;
    const Surface fromRle = painted(decodeBitmap(rle8.bytes()), 0x123456, 0, 0, 1, 1);
    std::vector<std::uint8_t> expected = oneByTwo;
    expected[54] = 0x00, expected[55] = 0x00, expected[56] = 0xFF;  // the bottom row is red there
    EXPECT_EQ(encodeBitmap(fromRle), expected);
}

// A run-length drawing is written back as the file it came from until its first painting
// operation, even one that changes no pixel; choosing tools or moving the pen keeps the file.
TEST(RoundTrip, ARunLengthFileIsKeptUntilTheFirstPaintingOperation)
{
    struct Operation {
        const char* name;
        std::function<void(Surface&)> run;
        bool paints;
    };
    const Operation operations[] = {
        {"lineTo", [](Surface& s) { s.lineTo(1, 1); }, true},
        {"zero-length lineTo", [](Surface& s) { s.lineTo(0, 0); }, true},
        {"empty ellipse", [](Surface& s) { s.ellipse(1, 1, 1, 5); }, true},
        {"fillRect wholly outside", [](Surface& s) { s.fillRect(-9, -9, -1, -1); }, true},
        {"moveTo", [](Surface& s) { s.moveTo(1, 1); }, false},
        {"setPenColor", [](Surface& s) { s.setPenColor(clRed); }, false},
        {"setPenWidth", [](Surface& s) { s.setPenWidth(3); }, false},
        {"setPenStyle", [](Surface& s) { s.setPenStyle(PenStyle::psDot); }, false},
        {"setBrushColor", [](Surface& s) { s.setBrushColor(clRed); }, false},
    };
    HandMadeBitmap rle4 = canonical(4, 3, 2, {3, 0x12, 0, 0, 2, 0x22, 0, 1}, {W, R, G});
    rle4.compression = 2;
    const std::vector<std::uint8_t> file = rle4.bytes();
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        Surface s = decodeBitmap(file);
        op.run(s);
        const std::vector<std::uint8_t> out = encodeBitmap(s);
        EXPECT_EQ(out == file, !op.paints);
        // The copy goes with the first painting operation, memory and all.
        EXPECT_EQ(s.keptUntilPainted().has_value(), !op.paints);
        if (op.paints) {
            EXPECT_EQ(u16At(out, 28), 24) << "written afresh at 24 bits";
            EXPECT_EQ(pictureOf(decodeBitmap(out)), pictureOf(s));
        }
    }
}

TEST(RoundTrip, BlankDrawingsOfOddWidthsArePaddedToFourBytes)
{
    for (int width : {1, 3, 5, 7}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const Surface s = painted(Surface(width, 3), 0x0A0B0C, 0, 1, width, 2);
        const std::vector<std::uint8_t> out = encodeBitmap(s);
        const std::uint32_t stride = std::uint32_t(width * 3 + 3) / 4 * 4;
        EXPECT_EQ(out.size(), 54u + stride * 3);
        EXPECT_EQ(u32At(out, 2), out.size()) << "file size";
        EXPECT_EQ(u32At(out, 10), 54u) << "data offset";
        EXPECT_EQ(u32At(out, 34), stride * 3) << "image size";
        EXPECT_EQ(u16At(out, 28), 24) << "bits per pixel";
        for (int row = 0; row < 3; ++row) {
            const std::size_t start = 54 + std::size_t(row) * stride;
            for (std::size_t pad = std::size_t(width) * 3; pad < stride; ++pad)
                EXPECT_EQ(out[start + pad], 0) << "padding of row " << row;
            const std::uint8_t blue = row == 1 ? 0x0C : 0xFF;
            EXPECT_EQ(out[start], blue) << "first pixel of row " << row;
            EXPECT_EQ(out[start + std::size_t(width - 1) * 3 + 2], row == 1 ? 0x0A : 0xFF) << "last pixel of row " << row;
        }
        EXPECT_EQ(pictureOf(decodeBitmap(out)), pictureOf(s));
    }
}

} // namespace
} // namespace fig::test
