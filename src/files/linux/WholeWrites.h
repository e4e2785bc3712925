#pragma once

#include <cstdint>
#include <span>
#include <sys/types.h>

namespace fig {

// Writes all of `bytes` to `fd` from `offset` on, going on after a signal or a short write.
// False with errno set when the system refused part of them; a write that makes no progress
// counts as a full disk (ENOSPC) rather than looping for ever.
bool writeWhole(int fd, std::span<const std::uint8_t> bytes, off_t offset);

} // namespace fig
