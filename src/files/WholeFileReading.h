#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fig {

// Reads the regular file at `path` whole, in one allocation of its size. Refuses, with
// Failure naming the path, a file that cannot be opened or read (with the system's reason),
// anything that is not a regular file (a folder, a pipe, a device: reading those could block
// or never end), and a file larger than `maxBytes`, before reading any of it.
std::vector<std::uint8_t> readWholeFile(const std::string& path, std::uint64_t maxBytes, const char* tooLargeMessage);

} // namespace fig
