#include "UncompressedRows.h"

#include "BitmapFormat.h"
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
    // Four pixels are three little-endian words of blue, green, red bytes; taken apart with
    // shifts they give 0xRRGGBB each. The last pixels, fewer than four, are read byte by byte.
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 12) {
        std::uint32_t w[3];
        std::memcpy(w, src, 12);
        dst[x] = w[0] & 0xFFFFFF;
        dst[x + 1] = (w[0] >> 24) | ((w[1] & 0xFFFF) << 8);
        dst[x + 2] = (w[1] >> 16) | ((w[2] & 0xFF) << 16);
        dst[x + 3] = w[2] >> 8;
    }
    for (; x < width; ++x, src += 3)
        dst[x] = rgb(src[2], src[1], src[0]);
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

struct RowSizes {
    std::uint64_t stride;        // bytes from one row to the next: whole 32-bit words
    std::uint64_t lastRowBytes;  // bytes the last row needs without its padding
};

RowSizes rowSizesOf(const BitmapHeader& header)
{
    // Width is at most 2^28 and bits at most 32, so these fit easily in 64 bits, and so does
    // the stride times a height of at most 2^28.
    const std::uint64_t rowBits = std::uint64_t(header.width) * std::uint64_t(header.bitsPerPixel);
    return {rowStride(std::uint64_t(header.width), header.bitsPerPixel), (rowBits + 7) / 8};
}

} // namespace

void decodeUncompressedRows(std::span<const std::uint8_t> file, const BitmapHeader& header,
                            const PaletteLookup& palette, std::vector<Color>& pixels)
{
    // Unlike run-length data, which may truly expand a few bytes into a large picture, the rows
    // must all be there: a file that lacks them is refused before the pixels are allocated, so
    // that a few bytes declaring a large picture cost no memory.
    const RowSizes sizes = rowSizesOf(header);
    const std::uint64_t available = file.size() - header.pixelDataOffset;
    const std::uint64_t height = std::uint64_t(header.height);
    if (height > 0 && sizes.stride * (height - 1) + sizes.lastRowBytes > available)
        throw Failure(kShorterThanHeaders);

    const std::size_t width = std::size_t(header.width);
    const RowDecoder decodeRow = rowDecoderFor(header, palette);

    // Rows are appended from the top, each decoded while it is still in the cache from being
    // added; the pixels are written once, with no clearing pass before.
    pixels.clear();
    pixels.reserve(width * std::size_t(height));
    for (std::uint64_t y = 0; y < height; ++y) {
        const std::uint64_t fileRow = header.topDown ? y : height - 1 - y;
        const bool last = fileRow + 1 == height;
        ByteCursor cursor(file, std::size_t(header.pixelDataOffset + fileRow * sizes.stride));
        const std::uint8_t* src = cursor.take(std::size_t(last ? sizes.lastRowBytes : sizes.stride));
        const std::size_t start = pixels.size();
        pixels.resize(start + width);
        decodeRow(src, pixels.data() + start);
    }
}

} // namespace fig
