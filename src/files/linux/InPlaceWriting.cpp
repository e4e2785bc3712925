#include "InPlaceWriting.h"

#include "WholeWrites.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fig {
namespace {

// File systems that cannot reserve space say so in one of these ways; the tail written first
// then does the reserving.
bool cannotReserve(int error)
{
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// Gives the file back its old length after a failure that touched nothing before it.
InPlaceOutcome untouched(int fd, off_t oldSize, int error)
{
    // Cutting the tail off again fails only on a file system gone bad: the old drawing's bytes
    // are untouched either way, and the first error is the one the user is told.
    if (::ftruncate(fd, oldSize) != 0) {
    }
    return {error, false};
}

} // namespace

InPlaceOutcome overwriteInPlace(int fd, off_t oldSize, std::span<const std::uint8_t> bytes, Durability durability,
                                void (*midway)())
{
    const off_t newSize = off_t(bytes.size());
    // FALLOC_FL_KEEP_SIZE: the blocks are taken and the file still reads as the old drawing.
    if (newSize > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 && !cannotReserve(errno))
        return untouched(fd, oldSize, errno);
    const std::size_t overlap = std::size_t(std::min(oldSize, newSize));
    if (newSize > oldSize && !writeWhole(fd, bytes.subspan(overlap), oldSize))
        return untouched(fd, oldSize, errno);
    const std::size_t firstPart = midway ? overlap / 2 : overlap;
    if (!writeWhole(fd, bytes.first(firstPart), 0))
        return {errno, true};
    if (midway) {
        midway();
        if (!writeWhole(fd, bytes.subspan(firstPart, overlap - firstPart), off_t(firstPart)))
            return {errno, true};
    }
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        return {errno, true};
    if (durability == Durability::Durable && ::fsync(fd) != 0 && errno != EINVAL)
        return {errno, true};
    return {};
}

} // namespace fig
