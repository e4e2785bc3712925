// Damaged and hostile files. Those the reader refuses sit in tables named after what each one
// breaks, with the message the user reads; those the format leaves a hole in, and the reader
// mends, sit with the exact pixels it shows.

#include "HandMadeBitmap.h"
#include "TestPictures.h"
#include "files/BitmapDecoder.h"
#include "files/BitmapEncoder.h"
#include "files/Failure.h"

#include <gtest/gtest.h>

namespace fig::test {
namespace {

// Builds small bitmaps in memory, damages them, and checks that decodeBitmap either throws Failure
// with an exact message or shows exact pixels. The builders return a HandMadeBitmap whose fields
// can still be changed; `broken` changes them before the bytes are produced, while `withByte` and
// `withU32` patch the finished bytes. The results fill tables of Refused or Mended cases, which
// expectRefused and expectMended walk; the cut files and the fuzzer's inputs have loops of their
// own, and the latter also go through encodeBitmap and back. Files here store the bottom row first
// unless the height is negative, while a Picture lists the top row first.
constexpr Color K = clBlack, W = clWhite, R = clRed, B = clBlue, G = 0x00FF00;

// Compared character for character with what the decoder throws, so a rewording there must be
// repeated here. There is no path in front of it because decodeBitmap sees only bytes;
// loadDrawing's messages do carry the path.
const std::string kShort = "el archivo es más corto de lo que dicen sus cabeceras";

HandMadeBitmap rgb24(int width, int height)
{
    HandMadeBitmap f;
    f.width = width;
    f.height = height;
    // Rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes of pixels and takes (9
    // + 3) / 4 * 4 = 12.
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    // A negative height means rows stored top-down, so its magnitude gives the number of rows. The
    // padding is filled with 0x40 too, not with zeros.
    f.pixelData.assign(stride * std::size_t(std::abs(height)), 0x40);
    return f;
}

// `data` is stored as given, so the caller pads the rows: a row of two pixels is written {1, 0, 0,
// 0}, two indices and two bytes of padding.
HandMadeBitmap pal8(std::vector<Color> palette, int width, int height, std::vector<std::uint8_t> data)
{
    HandMadeBitmap f;
    f.bitsPerPixel = 8;
    f.palette = std::move(palette);
    f.width = width;
    f.height = height;
    f.pixelData = std::move(data);
    return f;
}

HandMadeBitmap rle(int bits, std::vector<Color> palette, int width, int height, std::vector<std::uint8_t> data)
{
    HandMadeBitmap f = pal8(std::move(palette), width, height, std::move(data));
    f.bitsPerPixel = std::uint16_t(bits);
    // Compression 1 is RLE8 and 2 is RLE4. Any `bits` other than 8 gets 2, so pass only 4 or 8; a
    // deliberate mismatch is made afterwards with `broken`.
    f.compression = bits == 8 ? 1 : 2;
    return f;
}

// `f` is a copy, so `change` cannot disturb the caller's bitmap. It runs before bytes(), so use it
// for what the builder has a field for, and patch the finished bytes when the rest of the file
// must stay exactly as it was.
template <typename Change>
std::vector<std::uint8_t> broken(HandMadeBitmap f, Change change)
{
    change(f);
    return f.bytes();
}

std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value)
{
    // at() throws when the offset lies outside the file, so a wrong offset in a table fails the
    // test instead of writing past the vector.
    bytes.at(at) = value;
    return bytes;
}

std::vector<std::uint8_t> withU32(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    // Header fields are little-endian, lowest byte first: 1000 is 0x3E8 and is written E8 03 00
    // 00. The tables use offset 10 for the start of the pixels and 14 for the size of the
    // information header.
    for (int i = 0; i < 4; ++i)
        bytes.at(at + std::size_t(i)) = std::uint8_t(value >> (8 * i));
    return bytes;
}

struct Refused {
    // Names the damage; it is shown in the trace when the case fails and plays no part in the
    // check.
    const char* breaks;
    std::vector<std::uint8_t> file;
    std::string message;
};

void expectRefused(const std::vector<Refused>& cases)
{
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.breaks);
        try {
            const Surface s = decodeBitmap(c.file);
            // A non-fatal failure, so a file that opens by mistake does not keep the remaining
            // cases from running.
            ADD_FAILURE() << "opened as " << s.width() << "x" << s.height();
        } catch (const Failure& f) {
            EXPECT_EQ(std::string(f.what()), c.message);
        }
    }
}

TEST(MalformedBitmap, FieldsThatAreRefused)
{
    // Some rows also pin which complaint wins. Compression 4 with 0 bits per pixel must be
    // reported as compression, though 0 bits alone is reported as depth. The 2^32 - 1 fields guard
    // against wrapping sums: 14 + 0xFFFFFFFF is 13 in 32 bits, which would seem to lie inside the
    // file. For offsets inside the headers, the plain headers end at 14 + 40 = 54, so 40 is too
    // low; three masks of 4 bytes move the end to 66, so 60 is too low; and a 64-byte header ends
    // at 78, past an offset of 70.
    const std::vector<Refused> cases = {
        {"the signature", withByte(rgb24(1, 1).bytes(), 1, 'A'), "no es un mapa de bits (no empieza por \"BM\")"},
        {"the signature of a text file", {'h', 'o', 'l', 'a', '\n'}, "no es un mapa de bits (no empieza por \"BM\")"},
        {"planes: 0", broken(rgb24(1, 1), [](auto& f) { f.planes = 0; }), "el número de planos de color no es 1"},
        {"planes: 2", broken(rgb24(1, 1), [](auto& f) { f.planes = 2; }), "el número de planos de color no es 1"},
        {"bits per pixel: 7", broken(rgb24(1, 1), [](auto& f) { f.bitsPerPixel = 7; }), "profundidad de color no admitida"},
        {"bits per pixel: 2", broken(rgb24(1, 1), [](auto& f) { f.bitsPerPixel = 2; }), "profundidad de color no admitida"},
        {"bits per pixel: 0", broken(rgb24(1, 1), [](auto& f) { f.bitsPerPixel = 0; }), "profundidad de color no admitida"},
        {"bits per pixel: 64", broken(rgb24(1, 1), [](auto& f) { f.bitsPerPixel = 64; }), "profundidad de color no admitida"},
        {"compression: 9", broken(rgb24(1, 1), [](auto& f) { f.compression = 9; }), "compresión no admitida"},
        {"compression: 4, JPEG data", broken(rgb24(1, 1), [](auto& f) { f.compression = 4; f.bitsPerPixel = 0; }),
         "compresión no admitida"},
        {"compression: RLE8 on 4 bits", broken(rgb24(1, 1), [](auto& f) { f.compression = 1; f.bitsPerPixel = 4; }),
         "la compresión no corresponde a los bits por píxel"},
        {"compression: RLE4 on 8 bits", broken(rgb24(1, 1), [](auto& f) { f.compression = 2; f.bitsPerPixel = 8; }),
         "la compresión no corresponde a los bits por píxel"},
        {"compression: bit fields on 24 bits", broken(rgb24(1, 1), [](auto& f) { f.compression = 3; f.masks = {1, 2, 4}; }),
         "la compresión no corresponde a los bits por píxel"},
        {"header size: 0", withByte(rgb24(1, 1).bytes(), 14, 0),
         "el tamaño de la cabecera de información no es ninguno de los conocidos"},
        {"header size: 39, one short of the usual header", broken(rgb24(1, 1), [](auto& f) { f.headerSize = 39; }),
         "el tamaño de la cabecera de información no es ninguno de los conocidos"},
        {"header size: 16, the other system's short form", broken(rgb24(1, 1), [](auto& f) { f.headerSize = 16; }),
         "el tamaño de la cabecera de información no es ninguno de los conocidos"},
        {"header size: 64, ending past the end of the file", withU32(rgb24(1, 1).bytes(), 14, 64), kShort},
        {"header size: 2^32 - 1", withU32(rgb24(1, 1).bytes(), 14, 0xFFFFFFFF), kShort},
        {"header size: 64, ending past the start of the pixels",
         broken(rgb24(8, 1), [](auto& f) { f.headerSize = 64; f.dataOffset = 70; }),
         "los píxeles empiezan dentro de las cabeceras"},
        {"width: negative", broken(rgb24(1, 1), [](auto& f) { f.width = -1; }), "la anchura de la imagen es negativa"},
        {"height: negative with run lengths", rle(8, {R}, 1, -1, {1, 0, 0, 1}).bytes(),
         "una imagen comprimida no puede guardar sus filas de arriba abajo"},
        {"a mask: not contiguous", broken(rgb24(1, 1), [](auto& f) { f.bitsPerPixel = 16; f.compression = 3; f.masks = {0xF0F0, 0x0F00, 0x000F}; }),
         "una máscara de color no es un bloque continuo de bits dentro del píxel"},
        {"a mask: beyond the 16-bit pixel", broken(rgb24(1, 1), [](auto& f) { f.bitsPerPixel = 16; f.compression = 3; f.masks = {0x1F0000, 0x07E0, 0x001F}; }),
         "una máscara de color no es un bloque continuo de bits dentro del píxel"},
        {"the data offset: inside the headers", broken(rgb24(1, 1), [](auto& f) { f.dataOffset = 40; }),
         "los píxeles empiezan dentro de las cabeceras"},
        {"the data offset: inside the bit-field masks", broken(rgb24(1, 1), [](auto& f) { f.bitsPerPixel = 16; f.compression = 3; f.masks = {0xF800, 0x07E0, 0x001F}; f.dataOffset = 60; }),
         "los píxeles empiezan dentro de las cabeceras"},
        {"the data offset: past the end", withU32(rgb24(1, 1).bytes(), 10, 1000), kShort},
        {"the data offset: 2^32 - 1", withU32(rgb24(1, 1).bytes(), 10, 0xFFFFFFFF), kShort},
        {"the image size: run-length data cut short of it",
         broken(rle(8, {W, R}, 2, 1, {2, 1, 0, 1}), [](auto& f) { f.imageSize = 6; }), kShort},
        {"the image size: 2^32 - 1 bytes of run-length data",
         broken(rle(4, {W, R}, 2, 1, {2, 0x11, 0, 1}), [](auto& f) { f.imageSize = 0xFFFFFFFF; }), kShort},
        {"the colour table: none before the pixels", broken(pal8({R}, 1, 1, {0, 0, 0, 0}), [](auto& f) { f.palette.clear(); f.colorsUsed = 0; }),
         "la imagen no tiene tabla de colores"},
    };
    expectRefused(cases);
}

// Sizes that would exhaust memory are refused from the header alone, before any allocation.
TEST(MalformedBitmap, SizesBeyondTheLimitAreRefused)
{
    // The limit is 16384 x 16384 = 268435456 pixels, which is itself allowed; 16385 x 16384 is
    // 268451840 and is refused.
    const std::string tooMany = "la imagen tiene más de 268435456 (2^28) píxeles, el máximo que se puede abrir";
    // Stores only four bytes of pixels whatever size it declares. An oversized picture must
    // therefore be refused for its size before its missing rows are noticed, or the message would
    // be kShort.
    auto header = [](std::int32_t width, std::int32_t height, int bits = 24) {
        HandMadeBitmap f;
        f.width = width;
        f.height = height;
        f.bitsPerPixel = std::uint16_t(bits);
        if (bits == 8)
            f.palette = {R};
        f.pixelData = {0, 0, 0, 0};
        return f.bytes();
    };
    // The sizes are picked to defeat narrow arithmetic. 65535 x 65535 is 4294836225, which a
    // signed 32-bit integer would hold as -131071, below the limit. The magnitude of -2^31 does
    // not fit in a signed 32-bit integer either. And (2^31 - 1) squared is nearly 2^62, so
    // multiplying it by 32 bits per pixel would overflow even 64 bits.
    const std::vector<Refused> cases = {
        {"65535 x 65535", header(65535, 65535), tooMany},
        {"width 2^31 - 1", header(0x7FFFFFFF, 1), tooMany},
        {"height -2^31, top-down", header(1, std::numeric_limits<std::int32_t>::min()), tooMany},
        {"16385 x 16384, one row over", header(16385, 16384), tooMany},
        {"2^31 - 1 square at 32 bits: width times depth overflows 32 bits", header(0x7FFFFFFF, 0x7FFFFFFF, 32), tooMany},
        {"run lengths, 65535 x 65535", broken(rle(8, {R}, 65535, 65535, {0, 1}), [](auto&) {}), tooMany},
        {"core header, 65535 x 65535", broken(rgb24(1, 1), [](auto& f) { f.headerSize = 12; f.width = f.height = 65535; }), tooMany},
        // Within the limit, but the rows are not there: refused before 1 GiB is allocated.
        {"16384 x 16384 declared, one row stored", header(16384, 16384), kShort},
    };
    expectRefused(cases);
}

// Each base file is cut at every boundary between its header fields, and inside its colour
// table, masks and pixels: every cut is refused as shorter than its headers.
TEST(MalformedBitmap, FilesCutAtEveryBoundaryAreRefused)
{
    HandMadeBitmap masked;
    masked.bitsPerPixel = 16;
    masked.compression = 3;
    masked.masks = {0xF800, 0x07E0, 0x001F};
    masked.width = 3;
    masked.height = 2;
    // Three 16-bit pixels take 6 bytes, padded to 8, so two rows are 16 bytes. The masks fill
    // bytes 54 to 65 and the pixels start at 66.
    masked.pixelData.assign(16, 0x11);
    HandMadeBitmap core = pal8({R, G, B}, 3, 2, paddedRows({{0, 1, 2}, {2, 1, 0}}));
    // The 12-byte header ends at 14 + 12 = 26, and its colour table has 3 bytes per entry rather
    // than 4, so three colours end at 26 + 9.
    core.headerSize = 12;
    HandMadeBitmap v5 = rgb24(3, 2);
    v5.headerSize = 124;
    // Run-length data has no length but the image size: every cut inside it is short of it.
    const HandMadeBitmap runLengths = rle(8, {R, G}, 4, 2, {4, 1, 0, 0, 0, 4, 0, 1, 1, 0, 0, 1});

    struct Base {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Lengths to keep, not offsets to remove. The last cut in the uncompressed files takes at
        // least one byte of a real pixel, not just padding: with bit fields the last row starts at
        // 66 + 8 and needs 6 bytes, so 66 + 13 is one short.
        std::vector<std::size_t> cuts;
    };
    const std::vector<Base> bases = {
        // 2..14: file header fields; 18..54: information header fields; then the first row,
        // and one byte short of the last row's pixels.
        {"24 bit, 40-byte header", rgb24(3, 2).bytes(),
         {1, 2, 6, 10, 14, 18, 22, 26, 28, 30, 34, 38, 42, 46, 50, 54, 54 + 12, 54 + 12 + 8}},
        {"8 bit, 40-byte header", pal8({R, G, B}, 3, 2, paddedRows({{0, 1, 2}, {2, 1, 0}})).bytes(),
         {14, 18, 54, 54 + 4, 54 + 11, 54 + 12, 54 + 12 + 4, 54 + 12 + 4 + 2}},
        {"core header", core.bytes(), {14, 18, 20, 22, 24, 26, 26 + 3, 26 + 8, 26 + 9, 26 + 9 + 4, 26 + 9 + 6}},
        {"bit fields after a 40-byte header", masked.bytes(), {54, 58, 62, 65, 66, 66 + 8, 66 + 13}},
        {"124-byte header", v5.bytes(), {14, 18, 54, 100, 137, 138, 138 + 12, 138 + 20}},
        {"run lengths", runLengths.bytes(), {54, 58, 62, 62 + 1, 62 + 2, 62 + 6, 62 + 11}},
    };
    for (const Base& base : bases) {
        for (std::size_t cut : base.cuts) {
            SCOPED_TRACE(std::string(base.name) + ", cut to " + std::to_string(cut) + " bytes");
            // A cut equal to the size would leave the file whole, and a larger one would build the
            // copy from beyond the end of the vector, so a wrong table entry stops the test here.
            ASSERT_LT(cut, base.bytes.size());
            std::vector<std::uint8_t> bytes(base.bytes.begin(), base.bytes.begin() + std::ptrdiff_t(cut));
            try {
                decodeBitmap(bytes);
                ADD_FAILURE() << "opened";
            } catch (const Failure& f) {
                EXPECT_EQ(std::string(f.what()), kShort);
            }
        }
        SCOPED_TRACE(base.name);
        // Shows that the refusals above come from the cutting: a base file that was already bad
        // would otherwise pass every cut for the wrong reason.
        EXPECT_NO_THROW(decodeBitmap(base.bytes)) << "the uncut file must open";
    }
}

struct Mended {
    const char* hole;
    std::vector<std::uint8_t> file;
    // Width, height, then the pixels by rows from the top, the reverse of the order in which the
    // run-length data below supplies them.
    Picture want;
};

void expectMended(const std::vector<Mended>& cases)
{
    for (const Mended& c : cases) {
        SCOPED_TRACE(c.hole);
        try {
            // firstDifference gives an empty string when the pictures agree, so a failure prints
            // where they part. A refusal is caught below and reported under the case's name, and
            // the next case still runs.
            EXPECT_EQ(firstDifference(pictureOf(decodeBitmap(c.file)), c.want), "");
        } catch (const Failure& f) {
            ADD_FAILURE() << "refused: " << f.what();
        }
    }
}

// Run-length data that goes where it should not: runs, deltas and absolute runs past a row or
// the picture are clipped, never wrapped to the next row nor written outside; pixels never set
// keep index 0's colour; data cut short or without its end-of-bitmap shows what it has, as
// long as the file holds every byte its image size declares (or declares none).
TEST(MalformedBitmap, RunLengthDataOutOfBoundsIsClipped)
{
    // In the first case {6, 1} asks for six R on a row of 4: four are drawn and two dropped. {0,
    // 0} moves up a row, {1, 2} draws one G, and {0, 1} ends the picture, leaving three pixels at
    // entry 0, W. Absolute runs are padded to an even number of bytes, also when clipped: {0, 3,
    // 1, 2, 3, 0} on a row of 2 draws R and G, and must still skip the third index and the padding
    // to find the next code. In RLE4 a run alternates its two nibbles, so {9, 0x12} on a row of 3
    // gives R, G, R.
    const std::vector<Mended> cases = {
        {"RLE8, a run past the row's end", rle(8, {W, R, G}, 4, 2, {6, 1, 0, 0, 1, 2, 0, 1}).bytes(),
         {4, 2, {G, W, W, W, R, R, R, R}}},
        {"RLE8, a run of 255 on a row of 1", rle(8, {W, R}, 1, 2, {255, 1, 0, 1}).bytes(), {1, 2, {W, R}}},
        {"RLE8, an absolute run past the row's end", rle(8, {W, R, G, B}, 2, 2, {0, 3, 1, 2, 3, 0, 0, 0, 1, 3, 0, 1}).bytes(),
         {2, 2, {B, W, R, G}}},
        {"RLE8, a delta past the row's end drops the rest of the row",
         rle(8, {W, R, G}, 3, 2, {0, 2, 10, 0, 2, 1, 0, 0, 1, 2, 0, 1}).bytes(), {3, 2, {G, W, W, W, W, W}}},
        {"RLE8, a delta past the last row ends the picture",
         rle(8, {W, R, G}, 2, 2, {1, 1, 0, 2, 0, 200, 2, 2, 0, 1}).bytes(), {2, 2, {W, W, R, W}}},
        {"RLE8, ends of line past the last row end the picture",
         rle(8, {W, R, G}, 1, 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 1}).bytes(), {1, 2, {W, W}}},
        {"RLE8, an absolute run cut by the end of the data", rle(8, {W, R, G}, 4, 1, {0, 5, 1, 2}).bytes(),
         {4, 1, {R, G, W, W}}},
        {"RLE8, a delta cut after its escape", rle(8, {W, R}, 2, 1, {1, 1, 0, 2}).bytes(), {2, 1, {R, W}}},
        {"RLE8, an odd byte left at the end", rle(8, {W, R}, 2, 1, {1, 1, 2}).bytes(), {2, 1, {R, W}}},
        {"RLE8, no data at all", rle(8, {B, R}, 2, 1, {}).bytes(), {2, 1, {B, B}}},
        {"RLE8, an index beyond the table reads entry 0", rle(8, {B, R}, 3, 1, {1, 1, 2, 99, 0, 1}).bytes(),
         {3, 1, {R, B, B}}},
        {"RLE8, an absolute index beyond the table reads entry 0", rle(8, {B, R}, 3, 1, {0, 3, 1, 77, 1, 0, 0, 1}).bytes(),
         {3, 1, {R, B, R}}},
        {"RLE4, a run past the row's end", rle(4, {W, R, G}, 3, 1, {9, 0x12, 0, 1}).bytes(), {3, 1, {R, G, R}}},
        {"RLE4, an absolute run cut by the end of the data", rle(4, {W, R, G}, 4, 1, {0, 6, 0x21}).bytes(),
         {4, 1, {G, R, W, W}}},
        {"RLE4, an absolute run past the row's end", rle(4, {W, R, G}, 2, 1, {0, 5, 0x12, 0x21, 0x10, 0, 0, 1}).bytes(),
         {2, 1, {R, G}}},
        {"RLE4, nibble 15 beyond a table of 3 reads entry 0", rle(4, {W, R, G}, 2, 1, {2, 0xF1, 0, 1}).bytes(),
         {2, 1, {W, R}}},
        {"RLE8, data cut short of its runs with an image size of 0",
         broken(rle(8, {W, R, G}, 4, 1, {0, 5, 1, 2}), [](auto& f) { f.imageSize = 0; }), {4, 1, {R, G, W, W}}},
        {"RLE8, an image size smaller than the data", broken(rle(8, {W, R}, 2, 1, {2, 1, 0, 1}), [](auto& f) { f.imageSize = 1; }),
         {2, 1, {R, R}}},
    };
    expectMended(cases);
}

// Other holes: fields that contradict the file, read in the way that shows the picture.
TEST(MalformedBitmap, ContradictoryFieldsAreMended)
{
    std::vector<std::uint8_t> wrongSize = pal8({R, G}, 2, 1, {1, 0, 0, 0}).bytes();
    // Bytes 2 to 5 are the file size field of the file header. With it at 0 the picture must still
    // open, so the real length has to come from the bytes themselves.
    for (int i = 2; i < 6; ++i)
        wrongSize[std::size_t(i)] = 0;
    HandMadeBitmap overlapping;
    overlapping.bitsPerPixel = 16;
    overlapping.compression = 3;
    // The pixel is 0x1234, stored low byte first. Red takes 0x12 from 0xFF00 and green takes 0x23
    // from 0x0FF0, both using the digit 2; an empty blue mask gives 0.
    overlapping.masks = {0xFF00, 0x0FF0, 0};
    overlapping.pixelData = {0x34, 0x12, 0, 0};

    // Both oversized colour counts come with a table of just two entries before the pixels, so the
    // count cannot be trusted for its length. An index beyond the table, such as 255, reads entry
    // 0, as in run-length data.
    const std::vector<Mended> cases = {
        {"the file size field is 0", wrongSize, {2, 1, {G, R}}},
        {"colours used 2^32 - 1", broken(pal8({R, G}, 2, 1, {1, 0, 0, 0}), [](auto& f) { f.colorsUsed = 0xFFFFFFFF; }),
         {2, 1, {G, R}}},
        {"colours used 300 on 8 bits", broken(pal8({R, G}, 2, 1, {1, 0, 0, 0}), [](auto& f) { f.colorsUsed = 300; }),
         {2, 1, {G, R}}},
        {"overlapping masks", overlapping.bytes(), {1, 1, {rgb(0x12, 0x23, 0)}}},
        {"an index beyond the table in an 8-bit row", pal8({R, G}, 2, 1, {1, 255, 0, 0}).bytes(), {2, 1, {G, R}}},
        {"black is a colour like any other", pal8({K, W}, 2, 1, {1, 0, 0, 0}).bytes(), {2, 1, {W, K}}},
    };
    expectMended(cases);
}

} // namespace
} // namespace fig::test

namespace fig::test {
namespace {

// Inputs the fuzzer found, kept as they were found (after minimising). Each must open or be
// refused, and whatever opens must be written so that it reads back with the same pixels.
struct FuzzFound {
    const char* broke;
    std::vector<std::uint8_t> file;
    int writtenBitsPerPixel;  // 0: refused
};

// To add an input, give its bytes and the depth encodeBitmap should write for it, or 0 if it must
// be refused. Anything thrown other than Failure is not caught here and fails the test.
TEST(MalformedBitmap, InputsTheFuzzerFound)
{
    const std::vector<FuzzFound> cases = {
        {"overlapping bit-field masks could not be written back: green fff80000... shared bit 0 with blue",
         {0x42, 0x4d, 0x52, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, 0x34, 0x00, 0x00,
          0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x03, 0x00, 0x00, 0x00,
          0x42, 0x4d, 0x4a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,
          0x00, 0x03, 0x00, 0x00, 0x00, 0xf8, 0xff, 0xff, 0xff, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff,
          0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x42, 0x4d, 0x88, 0x00, 0xf9, 0x80, 0x00},
         24},
    };
    for (const FuzzFound& c : cases) {
        SCOPED_TRACE(c.broke);
        try {
            const Surface s = decodeBitmap(c.file);
            const std::vector<std::uint8_t> out = encodeBitmap(s);
            // Makes the read of byte 28 below valid: the bits per pixel occupy bytes 28 and 29
            // when the information header has 40 bytes or more.
            ASSERT_GE(out.size(), 30u);
            // The low byte is enough, since depths stay below 256. A case marked 0 that opens
            // after all fails here, because a written file has a depth other than 0.
            EXPECT_EQ(out[28], c.writtenBitsPerPixel);
            // Compares with what the first decoding showed, not with fixed pixels: the written
            // file may use another depth or layout as long as the picture survives.
            EXPECT_EQ(firstDifference(pictureOf(decodeBitmap(out)), pictureOf(s)), "");
        } catch (const Failure& f) {
            // Also reached when encodeBitmap, or the decoding of its output, throws Failure, so a
            // picture that opens but cannot be written back fails a case whose depth is not 0.
            EXPECT_EQ(c.writtenBitsPerPixel, 0) << "refused: " << f.what();
        }
    }
}

} // namespace
} // namespace fig::test
