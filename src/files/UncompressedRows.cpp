#include "UncompressedRows.h"

#include "ByteCursor.h"
#include "ColorChannel.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace fig {
namespace {

// Each row decoder is handed a row whose bytes are all known to be there, so it reads without
// further checks.

void decodeRow1(const std::uint8_t* src, Color* dst, int width, const PaletteLookup& palette)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const unsigned b = *src++;
        for (int bit = 0; bit < 8; ++bit)
            dst[x + bit] = palette[(b >> (7 - bit)) & 1];
    }
    if (x < width) {
        const unsigned b = *src;
        for (int bit = 0; x < width; ++x, ++bit)
            dst[x] = palette[(b >> (7 - bit)) & 1];
    }
}

void decodeRow4(const std::uint8_t* src, Color* dst, int width, const PaletteLookup& palette)
{
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        const unsigned b = *src++;
        dst[x] = palette[b >> 4];
        dst[x + 1] = palette[b & 0x0F];
    }
    if (x < width)
        dst[x] = palette[*src >> 4];
}

void decodeRow8(const std::uint8_t* src, Color* dst, int width, const PaletteLookup& palette)
{
    for (int x = 0; x < width; ++x)
        dst[x] = palette[src[x]];
}

void decodeRow24(const std::uint8_t* src, Color* dst, int width)
{
    // Blue, green, red read as a little-endian word are 0x??RRGGBB already; the fourth byte
    // read belongs to the next pixel and is masked off. The last pixel is read byte by byte
    // because its fourth byte may lie past the end of the file.
    int x = 0;
    for (; x + 1 < width; ++x) {
        std::uint32_t v;
        std::memcpy(&v, src + 3 * x, 4);
        dst[x] = v & 0x00FFFFFFu;
    }
    if (x < width) {
        const std::uint8_t* p = src + 3 * x;
        dst[x] = rgb(p[2], p[1], p[0]);
    }
}

// 32-bit pixels whose three channels are 8 bits wide each (the default blue, green, red, x
// layout and every bit-field file that only moves whole bytes around): shifts, no scaling.
void decodeRow32ByteChannels(const std::uint8_t* src, Color* dst, int width, unsigned redShift,
                             unsigned greenShift, unsigned blueShift)
{
    for (int x = 0; x < width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, src + 4 * x, 4);
        dst[x] = (((p >> redShift) & 0xFF) << 16) | (((p >> greenShift) & 0xFF) << 8) | ((p >> blueShift) & 0xFF);
    }
}

// One channel of any width widened to 8 bits: through a table when it has at most 16 bits
// (every 16-bit pixel, and 32-bit ones with ordinary masks), by arithmetic beyond that, where
// a table would take more memory than the picture is worth.
class ChannelWidener {
public:
    static constexpr unsigned kMaxTableBits = 16;

    explicit ChannelWidener(std::uint32_t mask)
    {
        channel_ = *channelOfMask(mask);  // the header parser has refused other masks
        if (channel_.bits <= kMaxTableBits) {
            table_.resize(std::size_t(1) << channel_.bits);
            for (std::uint32_t v = 0; v < table_.size(); ++v)
                table_[v] = widenChannel(v, channel_.bits);
        }
    }

    std::uint8_t operator()(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & channel_.mask) >> channel_.shift;
        return table_.empty() ? widenChannel(v, channel_.bits) : table_[v];
    }

private:
    ColorChannel channel_;
    std::vector<std::uint8_t> table_;
};

struct MaskedPixels {
    ChannelWidener red, green, blue;
};

template <int kBytes>
void decodeRowMasked(const std::uint8_t* src, Color* dst, int width, const MaskedPixels& masks)
{
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = src + kBytes * x;
        std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
        if constexpr (kBytes == 4)
            v |= (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
        dst[x] = rgb(masks.red(v), masks.green(v), masks.blue(v));
    }
}

using RowDecoder = std::function<void(const std::uint8_t*, Color*)>;

RowDecoder rowDecoderFor(const BitmapHeader& header, const PaletteLookup& palette)
{
    const int width = header.width;
    switch (header.bitsPerPixel) {
    case 1:
        return [&palette, width](const std::uint8_t* s, Color* d) { decodeRow1(s, d, width, palette); };
    case 4:
        return [&palette, width](const std::uint8_t* s, Color* d) { decodeRow4(s, d, width, palette); };
    case 8:
        return [&palette, width](const std::uint8_t* s, Color* d) { decodeRow8(s, d, width, palette); };
    case 24:
        return [width](const std::uint8_t* s, Color* d) { decodeRow24(s, d, width); };
    default:
        break;
    }
    const auto red = *channelOfMask(header.redMask);
    const auto green = *channelOfMask(header.greenMask);
    const auto blue = *channelOfMask(header.blueMask);
    if (header.bitsPerPixel == 32 && red.bits == 8 && green.bits == 8 && blue.bits == 8) {
        return [width, red, green, blue](const std::uint8_t* s, Color* d) {
            decodeRow32ByteChannels(s, d, width, red.shift, green.shift, blue.shift);
        };
    }
    auto masks = std::make_shared<MaskedPixels>(
        MaskedPixels{ChannelWidener(header.redMask), ChannelWidener(header.greenMask), ChannelWidener(header.blueMask)});
    if (header.bitsPerPixel == 16)
        return [width, masks](const std::uint8_t* s, Color* d) { decodeRowMasked<2>(s, d, width, *masks); };
    return [width, masks](const std::uint8_t* s, Color* d) { decodeRowMasked<4>(s, d, width, *masks); };
}

} // namespace

namespace {

struct RowSizes {
    std::uint64_t stride;        // bytes from one row to the next: whole 32-bit words
    std::uint64_t lastRowBytes;  // bytes the last row needs without its padding
};

RowSizes rowSizesOf(const BitmapHeader& header)
{
    // Width is at most 2^28 and bits at most 32, so these fit easily in 64 bits, and so does
    // the stride times a height of at most 2^28.
    const std::uint64_t rowBits = std::uint64_t(header.width) * std::uint64_t(header.bitsPerPixel);
    return {(rowBits + 31) / 32 * 4, (rowBits + 7) / 8};
}

} // namespace

void requireUncompressedRows(std::span<const std::uint8_t> file, const BitmapHeader& header)
{
    const RowSizes sizes = rowSizesOf(header);
    const std::uint64_t available = file.size() - header.pixelDataOffset;
    const std::uint64_t height = std::uint64_t(header.height);
    if (height > 0 && sizes.stride * (height - 1) + sizes.lastRowBytes > available)
        throw Failure(kShorterThanHeaders);
}

void decodeUncompressedRows(std::span<const std::uint8_t> file, const BitmapHeader& header,
                            const PaletteLookup& palette, Color* out)
{
    requireUncompressedRows(file, header);
    const RowSizes sizes = rowSizesOf(header);
    const std::uint64_t stride = sizes.stride;
    const std::uint64_t lastRowBytes = sizes.lastRowBytes;
    const std::uint64_t height = std::uint64_t(header.height);

    const RowDecoder decodeRow = rowDecoderFor(header, palette);
    ByteCursor cursor(file, header.pixelDataOffset);
    const std::size_t width = std::size_t(header.width);
    for (std::uint64_t fileRow = 0; fileRow < height; ++fileRow) {
        const bool last = fileRow + 1 == height;
        const std::uint8_t* src = cursor.take(std::size_t(last ? lastRowBytes : stride));
        const std::uint64_t y = header.topDown ? fileRow : height - 1 - fileRow;
        decodeRow(src, out + std::size_t(y) * width);
    }
}

} // namespace fig
