// libFuzzer target for the bitmap reader and writer. Any input may be refused with Failure;
// nothing may crash, leak, hang or touch memory it does not own. What opens must also be
// written, and what is written must read back with the same pixels.

#include "files/BitmapDecoder.h"
#include "files/BitmapEncoder.h"
#include "files/BitmapHeader.h"
#include "files/Failure.h"
#include "files/FormatOfOrigin.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace {

// Inputs declaring more pixels than this are skipped, as image fuzzers commonly do. A few bytes
// of run-length data may declare up to 2^28 pixels, which the reader allows, and under the
// sanitizers every pixel costs tens of nanoseconds to allocate, clear, decode, write and read
// back: at a few million pixels the search makes a thousand runs a second, at this size tens of
// thousands. The pixel loops are the same at any size, and the fuzzing build lowers the row
// count at which tall run-length pictures are decoded in place, so small inputs still reach
// every road; the pictures near the limits stay in the unit tests.
constexpr std::uint64_t kMaxPixelsToDecode = std::uint64_t(1) << 14;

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
    const std::span<const std::uint8_t> file(data, size);
    try {
        const fig::BitmapHeader header = fig::parseBitmapHeader(file);
        if (std::uint64_t(header.width) * std::uint64_t(header.height) > kMaxPixelsToDecode)
            return 0;
    } catch (const fig::Failure&) {
        // The decoder starts with the same parse and would refuse the input again, at the cost
        // of a second exception; only an empty file, which opens without a header, goes on.
        if (size != 0)
            return 0;
    }
    std::optional<fig::Surface> opened;
    try {
        opened.emplace(fig::decodeBitmap(file));
    } catch (const fig::Failure&) {
        return 0;
    }
    fig::Surface& surface = *opened;
    // A kept run-length file is written back as it is, so reading it again would repeat this
    // run; painting drops it, and the pixels are then encoded afresh.
    if (!fig::keptFileOf(surface).empty())
        surface.fillRect(0, 0, 0, 0);  // paints nothing, but counts as painting
    writeAndReadBack(surface);
    return 0;
}
