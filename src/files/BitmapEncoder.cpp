#include "BitmapEncoder.h"

#include "BitmapFormat.h"
#include "BitmapMessages.h"
#include "ColorChannel.h"
#include "Failure.h"
#include "FormatOfOrigin.h"
#include "NearestColor.h"

#include <array>
#include <cstring>
#include <limits>

namespace fig {
namespace {

using Compression = FormatOfOrigin::Compression;
using Header = FormatOfOrigin::Header;

// The core header stores width and height in 16 bits.
constexpr int kCoreMaxSide = 0xFFFF;

// What is written for one drawing, decided from its format of origin.
struct Layout {
    Header header = Header::Info;
    bool bitFields = false;
    int bitsPerPixel = 24;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // for 16 and 32 bits
    std::vector<Color> table;     // the entries pixels may index, at most 2^bpp
    std::size_t tableEntries = 0;  // entries written: the whole table, or 2^bpp after a core header
};

// Masks that can be written back: each a block of bits inside the pixel, and no two sharing a
// bit. The reader accepts overlapping masks (the shared bits show in both channels), but no
// pixel value can then hold an arbitrary colour, so such drawings are written at 24 bits.
bool masksFit(std::uint32_t r, std::uint32_t g, std::uint32_t b, int bits)
{
    for (std::uint32_t m : {r, g, b})
        if (!maskFitsPixel(m, bits))
            return false;
    return ((r & g) | (r & b) | (g & b)) == 0;
}

// A drawing that began blank, or whose format of origin cannot be written back as it is
// (a run-length file painted on, or a form this writer does not produce), goes out as
// 24 bits per pixel with the 40-byte header: every colour survives.
Layout fallbackTo24Bits()
{
    return Layout{};
}

Layout layoutFor(const Surface& surface)
{
    const FormatOfOrigin* originOrNone = formatOfOrigin(surface);
    if (!originOrNone)
        return fallbackTo24Bits();
    const FormatOfOrigin& origin = *originOrNone;
    Layout layout;
    layout.bitsPerPixel = origin.bitsPerPixel;

    if (origin.compression == Compression::BitFields) {
        if ((origin.bitsPerPixel != 16 && origin.bitsPerPixel != 32) ||
            !masksFit(origin.redMask, origin.greenMask, origin.blueMask, origin.bitsPerPixel))
            return fallbackTo24Bits();
        layout.bitFields = true;
        layout.redMask = origin.redMask;
        layout.greenMask = origin.greenMask;
        layout.blueMask = origin.blueMask;
        return layout;
    }
    if (origin.compression != Compression::None)
        return fallbackTo24Bits();

    // Long headers are written back as the 40-byte one; only the core header is kept as such,
    // when the drawing still fits its 16-bit sizes.
    if (origin.header == Header::Core && surface.width() <= kCoreMaxSide && surface.height() <= kCoreMaxSide)
        layout.header = Header::Core;

    switch (origin.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        const std::size_t full = std::size_t(1) << origin.bitsPerPixel;
        if (origin.palette.empty())
            return fallbackTo24Bits();
        layout.table.assign(origin.palette.begin(), origin.palette.begin() + std::min(full, origin.palette.size()));
        // The core header has no count of entries, and other readers take its table as
        // full; a shorter one is padded with black so that the pixels start where they expect.
        layout.tableEntries = layout.header == Header::Core ? full : layout.table.size();
        return layout;
    }
    case 16:
    case 24:
    case 32: {
        const ChannelMasks masks = defaultMasks(origin.bitsPerPixel);
        layout.redMask = masks.red;
        layout.greenMask = masks.green;
        layout.blueMask = masks.blue;
        return layout;
    }
    default:
        return fallbackTo24Bits();
    }
}

class ByteWriter {
public:
    explicit ByteWriter(std::uint8_t* out) : out_(out) {}
    void u8(std::uint8_t v) { *out_++ = v; }
    void u16(std::uint16_t v)
    {
        u8(std::uint8_t(v));
        u8(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(std::uint16_t(v));
        u16(std::uint16_t(v >> 16));
    }
    std::uint8_t* position() const { return out_; }

private:
    std::uint8_t* out_;
};

void writeFileHeader(ByteWriter& w, std::uint32_t fileSize, std::uint32_t dataOffset)
{
    w.u8('B');            // signature
    w.u8('M');
    w.u32(fileSize);      // file size in bytes
    w.u32(0);             // reserved
    w.u32(dataOffset);    // offset of the pixel data
}

void writeInfoHeader(ByteWriter& w, const Surface& surface, const Layout& layout, std::uint32_t imageSize)
{
    w.u32(kInfoHeaderSize);                                 // information header size
    w.u32(std::uint32_t(surface.width()));                  // width in pixels
    w.u32(std::uint32_t(surface.height()));                 // height in pixels; positive: rows bottom-up
    w.u16(1);                                               // planes
    w.u16(std::uint16_t(layout.bitsPerPixel));              // bits per pixel
    w.u32(layout.bitFields ? 3 : 0);                        // compression: bit fields or none
    w.u32(imageSize);                                       // image size: padded row length x height
    w.u32(0);                                               // horizontal resolution, pixels per metre
    w.u32(0);                                               // vertical resolution, pixels per metre
    w.u32(std::uint32_t(layout.tableEntries));              // colours used
    w.u32(0);                                               // colours important: all
    if (layout.bitFields) {
        w.u32(layout.redMask);                              // red mask
        w.u32(layout.greenMask);                            // green mask
        w.u32(layout.blueMask);                             // blue mask
    }
}

void writeCoreHeader(ByteWriter& w, const Surface& surface, const Layout& layout)
{
    w.u32(kCoreHeaderSize);                       // core header size
    w.u16(std::uint16_t(surface.width()));        // width in pixels
    w.u16(std::uint16_t(surface.height()));       // height in pixels, rows bottom-up
    w.u16(1);                                     // planes
    w.u16(std::uint16_t(layout.bitsPerPixel));    // bits per pixel
}

void writeColorTable(ByteWriter& w, const Layout& layout)
{
    for (std::size_t i = 0; i < layout.tableEntries; ++i) {
        const Color c = i < layout.table.size() ? layout.table[i] : clBlack;
        w.u8(blueOf(c));
        w.u8(greenOf(c));
        w.u8(redOf(c));
        if (layout.header == Header::Info)
            w.u8(0);  // reserved
    }
}

// Four pixels at a time become three little-endian words of blue, green, red bytes.
void encodeRow24(const std::uint32_t* src, std::uint8_t* dst, int width)
{
    int x = 0;
    for (; x + 4 <= width; x += 4, dst += 12) {
        const std::uint32_t p0 = src[x] & 0xFFFFFF, p1 = src[x + 1] & 0xFFFFFF;
        const std::uint32_t p2 = src[x + 2] & 0xFFFFFF, p3 = src[x + 3] & 0xFFFFFF;
        const std::uint32_t w0 = p0 | (p1 << 24), w1 = (p1 >> 8) | (p2 << 16), w2 = (p2 >> 16) | (p3 << 8);
        std::memcpy(dst, &w0, 4);
        std::memcpy(dst + 4, &w1, 4);
        std::memcpy(dst + 8, &w2, 4);
    }
    for (; x < width; ++x, dst += 3) {
        const std::uint32_t p = src[x];
        dst[0] = std::uint8_t(p);
        dst[1] = std::uint8_t(p >> 8);
        dst[2] = std::uint8_t(p >> 16);
    }
}

// Channel tables for 16- and 32-bit pixels: each 8-bit value narrowed to its channel's width
// and moved into place, so that a pixel is three lookups and two ors.
struct ChannelTables {
    std::array<std::uint32_t, 256> red{}, green{}, blue{};
};

ChannelTables channelTables(const Layout& layout)
{
    ChannelTables t;
    const ColorChannel r = *channelOfMask(layout.redMask);
    const ColorChannel g = *channelOfMask(layout.greenMask);
    const ColorChannel b = *channelOfMask(layout.blueMask);
    for (unsigned v = 0; v < 256; ++v) {
        t.red[v] = narrowChannel(std::uint8_t(v), r.bits) << r.shift;
        t.green[v] = narrowChannel(std::uint8_t(v), g.bits) << g.shift;
        t.blue[v] = narrowChannel(std::uint8_t(v), b.bits) << b.shift;
    }
    return t;
}

template <int kBytes>
void encodeRowMasked(const std::uint32_t* src, std::uint8_t* dst, int width, const ChannelTables& t)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = src[x];
        const std::uint32_t v = t.red[(p >> 16) & 0xFF] | t.green[(p >> 8) & 0xFF] | t.blue[p & 0xFF];
        std::memcpy(dst + kBytes * x, &v, kBytes);  // little-endian machines only, like the file
    }
}

// The usual 32-bit layout, blue, green, red and a zero byte, is the pixel in memory without
// its top byte.
void encodeRow32Bgrx(const std::uint32_t* src, std::uint8_t* dst, int width)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t v = src[x] & 0x00FFFFFFu;
        std::memcpy(dst + 4 * x, &v, 4);
    }
}

bool isBgrx(const Layout& layout)
{
    return layout.bitsPerPixel == 32 &&
           ChannelMasks{layout.redMask, layout.greenMask, layout.blueMask} == defaultMasks(32);
}

// Drawings are long stretches of one colour: the previous pixel's answer is reused, and only
// a change of colour asks for the nearest entry.
class PaletteIndexer {
public:
    explicit PaletteIndexer(const std::vector<Color>& table) : nearest_(table) {}

    std::uint8_t operator()(std::uint32_t pixel)
    {
        if (pixel != previous_) {
            previous_ = pixel;
            index_ = nearest_.indexOf(pixel);
        }
        return index_;
    }

private:
    NearestColor nearest_;
    std::uint32_t previous_ = 0;  // never a pixel: pixels carry 0xFF in their top byte
    std::uint8_t index_ = 0;
};

void encodeRow8(const std::uint32_t* src, std::uint8_t* dst, int width, PaletteIndexer& index)
{
    for (int x = 0; x < width; ++x)
        dst[x] = index(src[x]);
}

void encodeRow4(const std::uint32_t* src, std::uint8_t* dst, int width, PaletteIndexer& index)
{
    int x = 0;
    for (; x + 2 <= width; x += 2)
        *dst++ = std::uint8_t((index(src[x]) << 4) | index(src[x + 1]));
    if (x < width)
        *dst = std::uint8_t(index(src[x]) << 4);
}

void encodeRow1(const std::uint32_t* src, std::uint8_t* dst, int width, PaletteIndexer& index)
{
    for (int x = 0; x < width; ++x)
        dst[x / 8] |= std::uint8_t((index(src[x]) & 1) << (7 - x % 8));
}

} // namespace

std::vector<std::uint8_t> encodeBitmap(const Surface& surface)
{
    if (surface.empty())
        return {};
    if (const std::span<const std::uint8_t> kept = keptFileOf(surface); !kept.empty())
        return {kept.begin(), kept.end()};

    const Layout layout = layoutFor(surface);
    const std::uint64_t stride = rowStride(std::uint64_t(surface.width()), layout.bitsPerPixel);
    const std::uint64_t imageSize = stride * std::uint64_t(surface.height());
    const std::uint64_t headerSize = layout.header == Header::Core ? kCoreHeaderSize : kInfoHeaderSize;
    const std::uint64_t entrySize = layout.header == Header::Core ? kCoreTableEntrySize : kTableEntrySize;
    const std::uint64_t dataOffset =
        kFileHeaderSize + headerSize + (layout.bitFields ? kMasksSize : 0) + entrySize * layout.tableEntries;
    const std::uint64_t fileSize = dataOffset + imageSize;
    // The header's size fields have 32 bits.
    if (fileSize > std::numeric_limits<std::uint32_t>::max())
        throw Failure(kTooLargeToSave);

    // The headers first, then the rows appended from the bottom, each cleared (its padding and
    // unused bits are zero) and filled while it is in the cache: one pass over the file.
    std::vector<std::uint8_t> file;
    file.reserve(std::size_t(fileSize));
    file.resize(std::size_t(dataOffset));
    ByteWriter w(file.data());
    writeFileHeader(w, std::uint32_t(fileSize), std::uint32_t(dataOffset));
    if (layout.header == Header::Core)
        writeCoreHeader(w, surface, layout);
    else
        writeInfoHeader(w, surface, layout, std::uint32_t(imageSize));
    writeColorTable(w, layout);

    const int width = surface.width();
    const std::size_t rowBytes = std::size_t(stride);
    auto appendRow = [&] {
        file.resize(file.size() + rowBytes);
        return file.data() + file.size() - rowBytes;
    };

    if (layout.bitsPerPixel <= 8) {
        PaletteIndexer index(layout.table);
        for (int y = surface.height() - 1; y >= 0; --y) {
            std::uint8_t* dst = appendRow();
            if (layout.bitsPerPixel == 8)
                encodeRow8(surface.row(y), dst, width, index);
            else if (layout.bitsPerPixel == 4)
                encodeRow4(surface.row(y), dst, width, index);
            else
                encodeRow1(surface.row(y), dst, width, index);
        }
    } else if (layout.bitsPerPixel == 24) {
        for (int y = surface.height() - 1; y >= 0; --y)
            encodeRow24(surface.row(y), appendRow(), width);
    } else if (isBgrx(layout)) {
        for (int y = surface.height() - 1; y >= 0; --y)
            encodeRow32Bgrx(surface.row(y), appendRow(), width);
    } else {
        const ChannelTables tables = channelTables(layout);
        for (int y = surface.height() - 1; y >= 0; --y) {
            if (layout.bitsPerPixel == 16)
                encodeRowMasked<2>(surface.row(y), appendRow(), width, tables);
            else
                encodeRowMasked<4>(surface.row(y), appendRow(), width, tables);
        }
    }
    return file;
}

} // namespace fig
