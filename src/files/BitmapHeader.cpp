#include "BitmapHeader.h"

#include "BitmapFormat.h"
#include "BitmapLimits.h"
#include "BitmapMessages.h"
#include "ByteCursor.h"
#include "Failure.h"

#include <algorithm>

namespace fig {
namespace {

bool isKnownDepth(unsigned bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The compression codes this reader knows, checked before the depth: a file of compressed
// JPEG or PNG data declares a depth of 0, and "compression" is the better thing to tell.
bool isKnownCompression(std::uint32_t code)
{
    return code <= 3;
}

FormatOfOrigin::Compression checkedCompression(std::uint32_t code, unsigned bits)
{
    using C = FormatOfOrigin::Compression;
    switch (code) {
    case 0:
        return C::None;
    case 1:
        if (bits != 8)
            throw Failure(kCompressionDepthMismatch);
        return C::Rle8;
    case 2:
        if (bits != 4)
            throw Failure(kCompressionDepthMismatch);
        return C::Rle4;
    case 3:
        if (bits != 16 && bits != 32)
            throw Failure(kCompressionDepthMismatch);
        return C::BitFields;
    default:
        throw Failure(kUnknownCompression);
    }
}

void checkMask(std::uint32_t mask, unsigned bits)
{
    if (!maskFitsPixel(mask, int(bits)))
        throw Failure(kBadMask);
}

} // namespace

BitmapHeader parseBitmapHeader(std::span<const std::uint8_t> file)
{
    ByteCursor cursor(file);
    if (file.size() < 2)
        throw Failure(kShorterThanHeaders);
    if (file[0] != 'B' || file[1] != 'M')
        throw Failure(kNotABitmap);
    cursor.skip(2);
    cursor.u32();  // the file size: many writers get it wrong, and the real length is known
    cursor.u32();  // reserved
    const std::uint32_t dataOffset = cursor.u32();
    const std::uint32_t headerSize = cursor.u32();

    BitmapHeader header;
    header.headerSize = headerSize;
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned planes = 0;
    std::uint32_t compressionCode = 0;
    std::uint32_t colorsUsed = 0;
    bool masksInHeader = false;

    if (headerSize == kCoreHeaderSize) {
        // The core header's width and height are unsigned 16-bit fields: no top-down form.
        header.kind = FormatOfOrigin::Header::Core;
        header.colorTableEntrySize = kCoreTableEntrySize;
        width = cursor.u16();
        height = cursor.u16();
        planes = cursor.u16();
        header.bitsPerPixel = cursor.u16();
    } else if (headerSize >= kInfoHeaderSize) {
        // Any longer header (52 and 56 bytes with the masks inside, 64 from the other system,
        // 108 and 124 with colour space data, or a size no one defined) is read for its first
        // 40 bytes and the masks. It must be there whole, even the parts that are not read,
        // and end before the pixels (checked with the data offset below).
        if (!cursor.has(headerSize - 4))
            throw Failure(kShorterThanHeaders);
        width = cursor.i32();
        height = cursor.i32();
        planes = cursor.u16();
        header.bitsPerPixel = cursor.u16();
        compressionCode = cursor.u32();
        header.imageSize = cursor.u32();
        cursor.u32();  // horizontal resolution
        cursor.u32();  // vertical resolution
        colorsUsed = cursor.u32();
        cursor.u32();  // colours important
        masksInHeader = headerSize >= kMasksInsideHeaderSize;
    } else {
        throw Failure(kUnknownHeader);
    }

    if (planes != 1)
        throw Failure(kPlanesNotOne);
    if (!isKnownCompression(compressionCode))
        throw Failure(kUnknownCompression);
    if (!isKnownDepth(unsigned(header.bitsPerPixel)))
        throw Failure(kUnknownDepth);
    header.compression = checkedCompression(compressionCode, unsigned(header.bitsPerPixel));
    const bool runLength = header.compression == FormatOfOrigin::Compression::Rle8 ||
                           header.compression == FormatOfOrigin::Compression::Rle4;

    if (width < 0)
        throw Failure(kNegativeWidth);
    if (height < 0) {
        // Run-length rows are always stored from the bottom: their end-of-line and delta
        // escapes only make sense that way.
        if (runLength)
            throw Failure(kTopDownCompressed);
        header.topDown = true;
        height = -height;  // at most 2^31, computed in 64 bits
    }
    // Both are at most 2^31, so their product fits in 64 bits.
    if (std::uint64_t(width) * std::uint64_t(height) > kMaxPixels)
        throw Failure(kTooManyPixels);
    header.width = int(width);
    header.height = int(height);

    std::size_t tableOffset = std::size_t(kFileHeaderSize) + headerSize;
    const unsigned bits = unsigned(header.bitsPerPixel);
    if (header.compression == FormatOfOrigin::Compression::BitFields) {
        ByteCursor masks(file, masksInHeader ? kFileHeaderSize + kInfoHeaderSize : tableOffset);
        header.redMask = masks.u32();
        header.greenMask = masks.u32();
        header.blueMask = masks.u32();
        if (!masksInHeader)
            tableOffset += kMasksSize;
        checkMask(header.redMask, bits);
        checkMask(header.greenMask, bits);
        checkMask(header.blueMask, bits);
    } else {
        const ChannelMasks masks = defaultMasks(header.bitsPerPixel);
        header.redMask = masks.red;
        header.greenMask = masks.green;
        header.blueMask = masks.blue;
    }

    if (dataOffset < tableOffset)
        throw Failure(kPixelsInsideHeaders);
    if (dataOffset > file.size())
        throw Failure(kShorterThanHeaders);
    // Run-length data has no length of its own but this field; data cut short of it is a
    // damaged file. Data that is all there may still lack its end-of-bitmap code.
    if (runLength && header.imageSize != 0 && std::uint64_t(dataOffset) + header.imageSize > file.size())
        throw Failure(kShorterThanHeaders);
    header.colorTableOffset = tableOffset;
    header.pixelDataOffset = dataOffset;

    if (bits <= 8) {
        // The core header has no count: its table is full unless the pixel data starts
        // sooner. The count of a longer header may exceed what the depth can index; the
        // entries beyond 2^bpp can never be used and are left out.
        const std::size_t full = std::size_t(1) << bits;
        const std::size_t declared =
            header.kind == FormatOfOrigin::Header::Core || colorsUsed == 0 ? full : std::min<std::size_t>(colorsUsed, full);
        const std::size_t room = (dataOffset - tableOffset) / header.colorTableEntrySize;
        header.colorTableEntries = std::min(declared, room);
    }
    return header;
}

} // namespace fig
