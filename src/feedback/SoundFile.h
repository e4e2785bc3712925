#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fig {

// Reads the WAV file at path whole, through the same bounded reader as the bitmaps, decodes
// it and converts it to the mixer's format, with no audio device and no sound library.
// Throws fig::Failure naming the path and the reason when the file is missing, unreadable,
// not a regular file (a pipe, a device), too large, or not a sound that can be played.
std::vector<std::int16_t> readSoundForMixer(const std::string& path);

} // namespace fig
