#include "DrawingFiles.h"

#include "BitmapDecoder.h"
#include "BitmapEncoder.h"
#include "BitmapLimits.h"
#include "BitmapMessages.h"
#include "Failure.h"
#include "FileMessages.h"
#include "FileReplacing.h"
#include "FormatOfOrigin.h"
#include "WholeFileReading.h"

namespace fig {

Surface loadDrawing(const std::string& path)
{
    std::vector<std::uint8_t> file = readWholeFile(path, kMaxFileBytes, kFileTooLarge);
    try {
        return decodeBitmapTakingFile(std::move(file));
    } catch (const Failure& failure) {
        throw Failure(aboutFile(path, failure.what()));
    }
}

void saveDrawing(const Surface& surface, const std::string& path, Durability durability)
{
    refuseNulInPath(path);
    // A drawing still as it was read from a run-length file goes back as those bytes, written
    // from where they are kept rather than from a copy of them.
    if (const std::span<const std::uint8_t> kept = keptFileOf(surface); !kept.empty()) {
        replaceFile(path, kept, durability);
        return;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encodeBitmap(surface);
    } catch (const Failure& failure) {
        throw Failure(aboutFile(path, failure.what()));
    }
    replaceFile(path, bytes, durability);
}

} // namespace fig
