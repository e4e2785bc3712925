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

// The longest sound that can be opened. The cues last a fraction of a second, so a minute and
// a half is far beyond any of them. What bounds the memory a sound takes is its length, not
// the size of its file: every sound becomes 44.1 kHz stereo in the mixer, 176 400 bytes a
// second whatever its file held, so a file of a low rate or narrow samples grows many times
// over (16 MiB of 8-bit mono at 1000 Hz would become 2.9 GB). Ninety seconds in the mixer are
// under 16 MB, no more than the largest sound file that may be read.
constexpr unsigned kMaxSoundSeconds = 90;

// Decodes a RIFF WAVE file holding linear PCM (8, 16, 24 or 32 bits) or 32-bit floating
// point samples, plain or in the extensible format. A data chunk that claims more bytes than
// the file holds gives the whole frames that are there, as sound players commonly do with a
// file cut among its samples. Throws Failure naming path, with the reason in Spanish, for
// anything else: no RIFF WAVE header, a missing or short format chunk, another encoding, no
// whole frame of sound, or a sound longer than kMaxSoundSeconds.
WavSamples decodeWav(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace fig
