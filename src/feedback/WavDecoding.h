#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fig {

// The samples of a WAV file as 16-bit signed values, frames of `channels` interleaved
// samples at `rate` frames a second, whatever width the file stored them in.
struct WavSamples {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

// Decodes a RIFF WAVE file holding linear PCM (8, 16, 24 or 32 bits) or 32-bit floating
// point samples, plain or in the extensible format. A data chunk that claims more bytes than
// the file holds gives the whole frames that are there, as sound players commonly do with a
// file cut among its samples. Throws Failure naming path, with the reason in Spanish, for
// anything else: no RIFF WAVE header, a missing or short format chunk, another encoding, or
// no whole frame of sound.
WavSamples decodeWav(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace fig
