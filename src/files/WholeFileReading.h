#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fig {

// Reads the regular file at `path` whole, in one allocation of its size, for any caller that
// knows how large its files may sensibly be. Refuses, with Failure naming the path:
// - a file that cannot be opened or read, with the system's reason;
// - anything that is not a regular file (a folder, a pipe, a device, a terminal; links are
//   followed): reading those could block or never end. Opening does not wait for a pipe's writer
//   and never makes a terminal the process's own;
// - a file larger than `maxBytes`, before reading any of it, with `tooLargeMessage` as the
//   reason. Each caller keeps its cap beside the reason for it.
// A file that shrinks while it is read gives what was there.
std::vector<std::uint8_t> readWholeFile(const std::string& path, std::uint64_t maxBytes, const char* tooLargeMessage);

} // namespace fig
