#pragma once

#include "WavDecoding.h"

#include <cstdint>
#include <vector>

namespace fig {

// The sound as interleaved stereo frames at the mixer's rate: mono is heard on both sides,
// the first two channels of a wider file stand for the left and the right, and other rates
// are resampled by linear interpolation, which is plenty for short cues.
std::vector<std::int16_t> convertForMixer(const WavSamples& sound);

} // namespace fig
