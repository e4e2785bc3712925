#include "AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <thread>

namespace fig {

namespace {

// About 23 ms at 44.1 kHz: short enough that a click is heard with the press, long enough
// that slow machines do not stutter.
constexpr int kMixerBufferFrames = 1024;

} // namespace

bool openSdlMixer()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, kMixerBufferFrames) != 0) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("%s", reason.c_str());
        return false;
    }
    return true;
}

AudioDevice& AudioDevice::instance()
{
    static AudioDevice* const device = new AudioDevice;
    return *device;
}

void AudioDevice::startOpening()
{
    std::lock_guard lock(mutex_);
    if (state_ != AudioDeviceState::NotStarted)
        return;

    // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit events that the
    // Qt event loop never reads, so Ctrl+C would no longer end the program.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "FIGURETAS");
    // SDL's hints are a list without a lock. Starting SDL's core and its event queue (which
    // audio needs anyway) here, before the thread exists, leaves the background open only
    // reading that list while this thread goes on reading it to decode the next sounds.
    // It takes well under a millisecond and touches no driver.
    eventsStarted_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    std::atexit([] { instance().closeForExit(); });

    try {
        std::thread([this, opener = opener_] { openInBackground(opener); }).detach();
    } catch (const std::system_error& error) {
        state_ = AudioDeviceState::Unavailable;
        reason_ = error.what();
        settled_.notify_all();
        return;
    }
    state_ = AudioDeviceState::Opening;
}

void AudioDevice::openInBackground(const Opener& opener)
{
    bool opened = false;
    std::string reason;
    try {
        opened = opener();
        if (!opened)
            reason = SDL_GetError();
    } catch (const std::exception& error) {
        reason = error.what();
    }
    // SDL keeps this thread's error message in thread-local storage that only SDL's own
    // threads release on their own; without this the message would leak with the thread.
    SDL_TLSCleanup();

    std::lock_guard lock(mutex_);
    // Exit began while the driver was opening: the process is ending, so the device is left
    // as it is rather than closed under the feet of the exit handlers.
    if (state_ != AudioDeviceState::Opening)
        return;
    if (opened) {
        state_ = AudioDeviceState::Ready;
        growMixerChannels();
    } else {
        state_ = AudioDeviceState::Unavailable;
        reason_ = reason;
    }
    settled_.notify_all();
}

void AudioDevice::growMixerChannels()
{
    const int wanted = static_cast<int>(channelsInUse_.size());
    int allocated = Mix_AllocateChannels(-1);
    if (wanted > allocated)
        allocated = Mix_AllocateChannels(wanted);
    // No one here asks for "any free channel", but reserving them all keeps such a request,
    // should one ever be added, from cutting off a player's sound.
    Mix_ReserveChannels(allocated);
}

int AudioDevice::acquireChannel()
{
    std::lock_guard lock(mutex_);
    const auto freeSlot = std::find(channelsInUse_.begin(), channelsInUse_.end(), false);
    const int channel = static_cast<int>(freeSlot - channelsInUse_.begin());
    if (freeSlot == channelsInUse_.end())
        channelsInUse_.push_back(true);
    else
        *freeSlot = true;
    if (state_ == AudioDeviceState::Ready)
        growMixerChannels();
    return channel;
}

void AudioDevice::releaseChannel(int channel, Mix_Chunk* chunk)
{
    std::lock_guard lock(mutex_);
    // A converted sound exists only if the mixer was once ready. Mix_FreeChunk halts every
    // channel still playing it, so the mixer never reads freed samples; once the mixer is
    // closed at exit it simply frees the memory.
    if (chunk)
        Mix_FreeChunk(chunk);
    if (channel >= 0 && channel < static_cast<int>(channelsInUse_.size()))
        channelsInUse_[static_cast<std::size_t>(channel)] = false;
}

AudioDeviceState AudioDevice::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

AudioDeviceState AudioDevice::waitUntilSettled(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    settled_.wait_for(lock, limit, [this] { return state_ != AudioDeviceState::Opening; });
    return state_;
}

std::string AudioDevice::unavailableReason() const
{
    std::lock_guard lock(mutex_);
    return reason_;
}

void AudioDevice::useOpenerForTesting(Opener opener)
{
    std::lock_guard lock(mutex_);
    if (state_ == AudioDeviceState::NotStarted)
        opener_ = std::move(opener);
}

void AudioDevice::closeForExit()
{
    std::lock_guard lock(mutex_);
    // Waiting for a driver that is still opening could hold the exit for seconds, so the
    // thread is abandoned instead: it finds the state changed and touches nothing more.
    if (state_ == AudioDeviceState::Opening) {
        state_ = AudioDeviceState::Closed;
        settled_.notify_all();
        return;
    }
    if (state_ == AudioDeviceState::Ready) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_ = AudioDeviceState::Closed;
    }
    if (eventsStarted_)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    eventsStarted_ = false;
    settled_.notify_all();
}

} // namespace fig
