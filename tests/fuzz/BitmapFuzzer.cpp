// libFuzzer target for the bitmap reader and writer. Any input may be refused with Failure;
// nothing may crash, leak, hang or touch memory it does not own. What opens must also be
// written, and what is written must read back with the same pixels.

#include "files/Bitmap.h"
#include "files/BitmapHeader.h"
#include "files/Failure.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace {

// A run-length file of a few bytes may declare up to 2^28 pixels, which the reader allows:
// allocating and filling 1 GiB for each such input would bring the search to a crawl while
// adding nothing, since the pixel loops are the same at any size. Pictures above this size
// are left to the unit tests of the limit.
constexpr std::uint64_t kMaxPixelsToDecode = std::uint64_t(1) << 18;

// Painting drops a run-length file's kept bytes, so the writer must encode the pixels afresh.
// That costs a second picture and a 24-bit file; only pictures up to this size take that road,
// to keep each run fast.
constexpr std::uint64_t kMaxPixelsToReencode = std::uint64_t(1) << 16;

bool samePixels(const fig::Surface& a, const fig::Surface& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    const std::size_t count = std::size_t(a.width()) * std::size_t(a.height());
    return count == 0 || std::memcmp(a.bits(), b.bits(), count * sizeof(std::uint32_t)) == 0;
}

void writeAndReadBack(const fig::Surface& surface)
{
    const std::vector<std::uint8_t> written = fig::encodeBitmap(surface);
    const fig::Surface again = fig::decodeBitmap(written);  // our own file must never be refused
    if (!samePixels(surface, again))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fig::Surface surface;
    try {
        const fig::BitmapHeader header = fig::parseBitmapHeader(std::span<const std::uint8_t>(data, size));
        if (std::uint64_t(header.width) * std::uint64_t(header.height) > kMaxPixelsToDecode)
            return 0;
    } catch (const fig::Failure&) {
    }
    try {
        surface = fig::decodeBitmap(std::span<const std::uint8_t>(data, size));
    } catch (const fig::Failure&) {
        return 0;
    }
    const bool keptFile = surface.origin() && !surface.origin()->encodedFile.empty();
    // A kept run-length file is written back as it is: reading it again repeats this run.
    if (!keptFile)
        writeAndReadBack(surface);
    else if (std::uint64_t(surface.width()) * std::uint64_t(surface.height()) <= kMaxPixelsToReencode) {
        surface.fillRect(0, 0, 0, 0);  // paints nothing, but counts as painting
        writeAndReadBack(surface);
    }
    return 0;
}
