#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace fig {

enum class AudioDeviceState {
    NotStarted,  // no sound was opened yet
    Opening,     // the background thread is still opening the driver
    Ready,       // the mixer runs; players may start sounds
    Unavailable, // SDL audio or the mixer could not open: every player stays silent
    Closed,      // the process is exiting: the mixer was closed, or abandoned while opening
};

// Initialises SDL audio and opens the mixer. Returns false, with SDL_GetError() telling why,
// when either fails. It may block inside the driver for seconds, so only the background
// thread calls it.
bool openSdlMixer();

// The process's one SDL_mixer output, shared by every player. The driver is opened by a
// detached thread so that no caller ever waits for it; until it is ready, players are
// silent and every request to play is dropped. All mixer calls made by the players go
// through this object's lock, which the slow driver open never holds.
class AudioDevice {
public:
    using Opener = std::function<bool()>;

    // The object is created on first use and deliberately never destroyed: the detached
    // thread may still be inside the driver when static objects are destroyed at exit.
    static AudioDevice& instance();

    // Starts the background open once; later calls do nothing. Returns at once.
    void startOpening();

    // Hands out a mixer channel that no other live player uses, growing the mixer's
    // channel count when the device is ready and more players exist than channels.
    int acquireChannel();

    // Frees the player's converted sound (which also stops it on its channel) and makes
    // the channel available again.
    void releaseChannel(int channel, Mix_Chunk* chunk);

    // Runs use() under the lock if, and only if, the mixer is ready; returns whether it ran.
    template <typename Use>
    bool whenReady(Use&& use)
    {
        std::lock_guard lock(mutex_);
        if (state_ != AudioDeviceState::Ready)
            return false;
        use();
        return true;
    }

    AudioDeviceState state() const;

    // Waits until the background open has either succeeded or failed, or until limit has
    // passed, and returns the state then. For tests and diagnostics; players never wait.
    AudioDeviceState waitUntilSettled(std::chrono::milliseconds limit);

    // Why the device is unavailable, as SDL said it; empty otherwise.
    std::string unavailableReason() const;

    // Replaces openSdlMixer for the background open. Has an effect only before the first
    // sound is opened; tests use it to hold the open back or make it fail.
    void useOpenerForTesting(Opener opener);

private:
    AudioDevice() = default;

    void openInBackground(const Opener& opener);
    void growMixerChannels();
    void closeForExit();

    mutable std::mutex mutex_;
    std::condition_variable settled_;
    AudioDeviceState state_ = AudioDeviceState::NotStarted;
    std::vector<bool> channelsInUse_;
    std::string reason_;
    bool eventsStarted_ = false;
    Opener opener_ = openSdlMixer;
};

} // namespace fig
