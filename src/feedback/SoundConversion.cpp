/*
 * Resamples decoded sound to the mixer's rate and channel count, walking the output frames and
 * blending the two source frames around each one's position.
 */
#include "SoundConversion.h"

#include "Mixer.h"

#include <algorithm>
#include <cmath>

namespace fig {

std::vector<std::int16_t> convertForMixer(const WavSamples& sound)
{
    const std::size_t channels = std::size_t(sound.channels);
    const std::size_t frames = channels ? sound.samples.size() / channels : 0;
    // Besides ruling out a division by a zero rate, this keeps frames - 1 below from wrapping
    // around.
    if (frames == 0 || sound.rate <= 0)
        return {};
    const auto sample = [&](std::size_t frame, std::size_t side) {
        return double(sound.samples[frame * channels + (channels > 1 ? side : 0)]);
    };

    const std::size_t outFrames = std::size_t(std::llround(double(frames) * kMixRate / sound.rate));
    const double step = double(sound.rate) / kMixRate;
    std::vector<std::int16_t> out(outFrames * kMixChannels);
    for (std::size_t j = 0; j < outFrames; ++j) {
        const double at = double(j) * step;
        // At 22050 Hz into 44100, 100 frames become 200; output 199 falls at 99.5, so both indices
        // stop at 99 and the last sample is held.
        const std::size_t i = std::min(std::size_t(at), frames - 1);
        const std::size_t next = std::min(i + 1, frames - 1);
        const double part = at - double(i);
        for (std::size_t side = 0; side < std::size_t(kMixChannels); ++side) {
            const double value = sample(i, side) + (sample(next, side) - sample(i, side)) * part;
            out[j * kMixChannels + side] = std::int16_t(std::lround(value));
        }
    }
    return out;
}

} // namespace fig
