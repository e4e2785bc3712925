#pragma once

#include <cstdint>
#include <vector>

namespace fig {

// The one format the mixer works in and asks the audio device for: CD-quality 16-bit stereo,
// which every driver accepts, so the sounds are converted once and the mixing stays a sum.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// What one voice has done since its player took it, for tests and diagnostics. Frames and
// passes count from the voice's last start, so a restart shows as starts going up and the
// frames mixed going back to zero.
struct VoiceReport {
    bool playing = false;
    long starts = 0;       // times the sound was started from its beginning
    long endings = 0;      // times it reached its end or was stopped while sounding
    long framesMixed = 0;  // frames taken from the sound since the last start
    long lengthFrames = 0; // frames in the sound as converted for the mixer
    long firstPass = -1;   // the first mixing pass that took frames since the last start
    long lastPass = -1;    // the latest such pass
};

// Sums any number of voices into 16-bit stereo, clipping the sum rather than wrapping it so
// that loud overlapping sounds distort instead of cracking. It has no lock of its own: the
// audio device calls mix() under SDL's audio lock and changes voices under the same lock.
class Mixer {
public:
    // A voice no live player uses, with its report cleared; voices are reused once released.
    int addVoice();
    // Stops the voice and frees its samples; the report stays readable until it is reused.
    void removeVoice(int voice);

    // The voice's sound as interleaved stereo frames in the mixer's format.
    void setSamples(int voice, std::vector<std::int16_t> samples);
    bool hasSamples(int voice) const;

    // Starts the voice from the beginning unless it is sounding already, in which case it
    // goes on undisturbed. Returns whether it started.
    bool play(int voice);
    void stop(int voice);
    bool isPlaying(int voice) const;
    VoiceReport report(int voice) const;

    // Fills frames stereo frames of out with the sum of every sounding voice, and silence
    // where none sounds.
    void mix(std::int16_t* out, int frames);

private:
    struct Voice {
        bool inUse = false;
        std::vector<std::int16_t> samples;
        std::size_t position = 0; // in samples, not frames
        VoiceReport report;
    };

    Voice* find(int voice);
    const Voice* find(int voice) const;

    std::vector<Voice> voices_;
    long passes_ = 0;
};

} // namespace fig
