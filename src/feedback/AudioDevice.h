#pragma once

#include "Mixer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fig {

enum class AudioDeviceState {
    NotStarted,  // no sound was opened yet
    Opening,     // the background thread is still opening the driver
    Ready,       // the device runs the mixer; players may start sounds
    Unavailable, // SDL audio or the device could not open: every player stays silent
    Closed,      // the process is exiting: the device was closed, or abandoned while opening
};

// Loads SDL, initialises its audio and opens the default output in the mixer's format,
// paused, with mixer feeding it. Returns the device's id; throws std::runtime_error with
// SDL's reason when there is none. It may block inside the driver for seconds, so only the
// background thread calls it.
std::uint32_t openSdlAudioDevice(Mixer& mixer);

// The process's one audio output and its mixer, shared by every player. The driver is opened
// by a detached thread so that no caller ever waits for it; until it is ready, players are
// silent. A request to play made while it opens is kept for a moment (kLateStartLimit): when
// the device is ready within that time the sound starts then, so a click made as the window
// appears is heard; a request older than that is dropped, as a sound that late would no
// longer belong to its click. Every change to the mixer goes through this
// object's lock, which the slow driver open never holds, and, once the device runs, through
// SDL's audio lock too, which the audio thread holds only while it mixes one buffer.
class AudioDevice {
public:
    using Opener = std::function<std::uint32_t(Mixer&)>;

    static constexpr std::chrono::milliseconds kLateStartLimit{250};

    // The object is created on first use and deliberately never destroyed: the detached
    // thread may still be inside the driver when static objects are destroyed at exit.
    static AudioDevice& instance();

    // Starts the background open once; later calls do nothing. Returns at once. When the
    // device turns out to be unavailable and silenceReportPrefix is not empty, one line
    // "<prefix>: <reason>" goes to standard error.
    void startOpening(std::string silenceReportPrefix = {});

    // Hands out a mixer voice that no other live player uses, holding samples.
    int acquireVoice(std::vector<std::int16_t> samples);
    // Stops the voice and frees its samples before its player goes away.
    void releaseVoice(int voice);

    // Starts the voice from the beginning unless it is sounding, once the device is ready:
    // at once when it is, when it becomes ready within kLateStartLimit while it opens, and
    // never when it is missing.
    void play(int voice);

    // Whether the voice is sounding; never before the device is ready.
    bool isPlaying(int voice) const;

    // What the voice has mixed, read under both locks.
    VoiceReport report(int voice) const;

    AudioDeviceState state() const;

    // Waits until the background open has either succeeded or failed, or until limit has
    // passed, and returns the state then. For tests and diagnostics; players never wait.
    AudioDeviceState waitUntilSettled(std::chrono::milliseconds limit);

    // Why the device is unavailable, as SDL said it; empty otherwise.
    std::string unavailableReason() const;

    // Replaces openSdlAudioDevice for the background open. Has an effect only before the
    // first sound is opened; tests use it to hold the open back or make it fail.
    void useOpenerForTesting(Opener opener);

private:
    AudioDevice() = default;

    void openInBackground(const Opener& opener);
    void reportSilence() const;
    // Holds the audio thread out of the mixer while it lives, when the device is ready and so
    // the thread may be reading it; before that this object's lock alone covers the mixer.
    class MixerGuard {
    public:
        explicit MixerGuard(const AudioDevice& device);
        ~MixerGuard();
        MixerGuard(const MixerGuard&) = delete;
        MixerGuard& operator=(const MixerGuard&) = delete;

    private:
        const AudioDevice& device_;
        const bool running_;
    };
    void lockAudio() const;
    void unlockAudio() const;
    void closeForExit();

    mutable std::mutex mutex_;
    std::condition_variable settled_;
    AudioDeviceState state_ = AudioDeviceState::NotStarted;
    Mixer mixer_;
    std::uint32_t device_ = 0;
    std::string reason_;
    std::string silenceReportPrefix_;
    // Requests to play made while the device opens, with when each was made.
    std::vector<std::pair<int, std::chrono::steady_clock::time_point>> earlyRequests_;
    Opener opener_ = openSdlAudioDevice;
};

} // namespace fig
