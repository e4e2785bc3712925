/*
 * Repeats positioned writes, which leave the descriptor's own file position unmoved.
 */
#include "WholeWrites.h"

#include <cerrno>
#include <unistd.h>

namespace fig {

bool writeWhole(int fd, std::span<const std::uint8_t> bytes, off_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // With 4 of 10 bytes done from offset 100, asks for 6 at 104.
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A return of 0 sets no errno, so a stale one would remain.
            errno = ENOSPC;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

} // namespace fig
