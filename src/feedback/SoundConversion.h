#pragma once

#include <cstdint>
#include <vector>

namespace fig {

// Decodes the bytes of a WAV file and converts its samples to the mixer's rate and stereo
// 16-bit format. Returns no samples when SDL cannot decode or convert them, or when they
// hold no whole frame: such a sound stays silent, which is all a user could notice of it.
std::vector<std::int16_t> convertForMixer(const std::vector<unsigned char>& wavBytes);

} // namespace fig
