#include "InPlaceWriting.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fig {
namespace {

// Writes all of `bytes` at `offset`; false with errno set when the system refused part of them.
bool writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;  // a write that makes no progress would loop for ever
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// File systems that cannot reserve space say so in one of these ways; the tail written first
// then does the reserving.
bool cannotReserve(int error)
{
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// Gives the file back its old length after a failure that touched nothing before it.
InPlaceOutcome untouched(int fd, off_t oldSize, int error)
{
    (void)::ftruncate(fd, oldSize);
    return {error, false};
}

} // namespace

InPlaceOutcome overwriteInPlace(int fd, off_t oldSize, std::span<const std::uint8_t> bytes, Durability durability)
{
    const off_t newSize = off_t(bytes.size());
    // FALLOC_FL_KEEP_SIZE: the blocks are taken and the file still reads as the old drawing.
    if (newSize > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 && !cannotReserve(errno))
        return untouched(fd, oldSize, errno);
    const std::size_t overlap = std::size_t(std::min(oldSize, newSize));
    if (newSize > oldSize && !writeAllAt(fd, bytes.subspan(overlap), oldSize))
        return untouched(fd, oldSize, errno);
    if (!writeAllAt(fd, bytes.first(overlap), 0))
        return {errno, true};
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        return {errno, true};
    if (durability == Durability::Durable && ::fsync(fd) != 0 && errno != EINVAL)
        return {errno, true};
    return {};
}

} // namespace fig
