#include "DrawingFiles.h"

#include "BitmapDecoder.h"
#include "BitmapEncoder.h"
#include "BitmapLimits.h"
#include "BitmapMessages.h"
#include "Failure.h"
#include "FileMessages.h"
#include "FileReplacing.h"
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
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encodeBitmap(surface);
    } catch (const Failure& failure) {
        throw Failure(aboutFile(path, failure.what()));
    }
    replaceFile(path, bytes, durability);
}

} // namespace fig
