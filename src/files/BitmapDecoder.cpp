/*
 * Turns bitmap bytes into a Surface that remembers how its file was stored. Both entry points
 * share decode(), which parses the header, collects the format of origin, lets one row decoder
 * fill the pixels and joins the two. Run-length files also keep their bytes, so that encodeBitmap
 * can return them unchanged until the drawing is painted on.
 */
#include "BitmapDecoder.h"

#include "BitmapHeader.h"
#include "BitmapMessages.h"
#include "ColorTable.h"
#include "Failure.h"
#include "RunLengthRows.h"
#include "UncompressedRows.h"

namespace fig {
namespace {

// ownedFile is null or the very vector that file views; only a run-length picture takes its bytes.
Surface decode(std::span<const std::uint8_t> file, std::vector<std::uint8_t>* ownedFile)
{
    if (file.empty())
        return Surface(0, 0);
    const BitmapHeader header = parseBitmapHeader(file);
    // A picture without pixels has nothing to keep: it is the same empty drawing as a file of
    // zero bytes, and saving it writes zero bytes.
    if (header.empty())
        return Surface(0, 0);

    FormatOfOrigin origin;
    origin.header = header.kind;
    origin.compression = header.compression;
    origin.bitsPerPixel = header.bitsPerPixel;
    // Masks are recorded for bit fields alone; for plain 16 and 32 bits the encoder takes
    // defaultMasks() instead.
    if (header.compression == FormatOfOrigin::Compression::BitFields) {
        origin.redMask = header.redMask;
        origin.greenMask = header.greenMask;
        origin.blueMask = header.blueMask;
    }
    if (header.bitsPerPixel <= 8) {
        if (header.colorTableEntries == 0)
            throw Failure(kNoColorTable);
        origin.palette = readColorTable(file, header);
    }
    // Built before origin is moved into the surface; above 8 bits the palette is still empty here.
    const PaletteLookup palette = makePaletteLookup(origin.palette);
    const bool runLength = header.compression == FormatOfOrigin::Compression::Rle8 ||
                           header.compression == FormatOfOrigin::Compression::Rle4;

    // The header parser has bounded width * height by kMaxPixels; the decoders allocate that.
    std::vector<Color> pixels;
    switch (header.compression) {
    case FormatOfOrigin::Compression::Rle8:
        decodeRle8(file, header, palette, pixels);
        break;
    case FormatOfOrigin::Compression::Rle4:
        decodeRle4(file, header, palette, pixels);
        break;
    case FormatOfOrigin::Compression::None:
    case FormatOfOrigin::Compression::BitFields:
        decodeUncompressedRows(file, header, palette, pixels);
        break;
    }
    Surface surface(header.width, header.height, std::move(pixels), std::move(origin));
    if (runLength) {
        KeptRunLengthFile kept;
        // Moved only now, because the row decoders read through file, a view of these same bytes.
        if (ownedFile)
            kept.bytes = std::move(*ownedFile);
        else
            kept.bytes.assign(file.begin(), file.end());
        surface.keepUntilPainted(std::move(kept));
    }
    return surface;
}

} // namespace

Surface decodeBitmap(std::span<const std::uint8_t> file)
{
    return decode(file, nullptr);
}

Surface decodeBitmapTakingFile(std::vector<std::uint8_t>&& file)
{
    return decode(file, &file);
}

} // namespace fig
