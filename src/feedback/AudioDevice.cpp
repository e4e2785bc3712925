#include "AudioDevice.h"

#include "SdlLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace fig {

namespace {

// About 23 ms at 44.1 kHz: short enough that a click is heard with the press, long enough
// that slow machines do not stutter.
constexpr int kDeviceBufferFrames = 1024;

constexpr Uint32 kSdlParts = SDL_INIT_AUDIO | SDL_INIT_EVENTS;

void feedDevice(void* mixer, Uint8* stream, int bytes)
{
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<std::int16_t*>(stream),
                                    bytes / static_cast<int>(kMixChannels * sizeof(std::int16_t)));
}

} // namespace

std::uint32_t openSdlAudioDevice(Mixer& mixer)
{
    std::string reason;
    const SdlLibrary* sdl = loadSdlLibrary(&reason);
    if (!sdl)
        throw std::runtime_error(reason);
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit events that the
    // Qt event loop never reads, so Ctrl+C would no longer end the program.
    sdl->setHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    sdl->setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "FIGURETAS");
    // SDL's audio reports devices that come and go through its event queue, so that starts
    // too; it touches no driver.
    if (sdl->initSubSystem(kSdlParts) != 0)
        throw std::runtime_error(sdl->getError());
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = kMixChannels;
    want.samples = kDeviceBufferFrames;
    want.callback = feedDevice;
    want.userdata = &mixer;
    // No change is allowed, so SDL converts to whatever the hardware wants and the sounds
    // need converting only once, to the mixer's own format.
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = sdl->openAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        const std::string why = sdl->getError();
        sdl->quitSubSystem(kSdlParts);
        throw std::runtime_error(why);
    }
    return device;
}

AudioDevice& AudioDevice::instance()
{
    static AudioDevice* const device = new AudioDevice;
    return *device;
}

void AudioDevice::startOpening(std::string silenceReportPrefix)
{
    std::lock_guard lock(mutex_);
    // A first request to play may have started the device already; the report still goes out,
    // here if that opening has failed by now, or when it fails.
    if (!silenceReportPrefix.empty() && silenceReportPrefix_.empty()) {
        silenceReportPrefix_ = std::move(silenceReportPrefix);
        if (state_ == AudioDeviceState::Unavailable)
            reportSilence();
    }
    if (state_ != AudioDeviceState::NotStarted)
        return;
    std::atexit([] { instance().closeForExit(); });

    try {
        std::thread([this, opener = opener_] { openInBackground(opener); }).detach();
    } catch (const std::system_error& error) {
        state_ = AudioDeviceState::Unavailable;
        reason_ = error.what();
        if (!silenceReportPrefix_.empty())
            reportSilence();
        settled_.notify_all();
        return;
    }
    state_ = AudioDeviceState::Opening;
}

void AudioDevice::openInBackground(const Opener& opener)
{
    std::uint32_t device = 0;
    std::string reason;
    try {
        device = opener(mixer_);
    } catch (const std::exception& error) {
        reason = error.what();
    }
    // SDL keeps this thread's error message in thread-local storage that only SDL's own
    // threads release on their own; without this the message would leak with the thread.
    if (const SdlLibrary* sdl = loadedSdlLibrary())
        sdl->tlsCleanup();

    std::lock_guard lock(mutex_);
    // Exit began while the driver was opening: the process is ending, so the device is left
    // as it is rather than closed under the feet of the exit handlers.
    if (state_ != AudioDeviceState::Opening)
        return;
    if (device != 0) {
        device_ = device;
        state_ = AudioDeviceState::Ready;
        // The audio thread does not read the mixer yet, so this lock alone covers it.
        const auto now = std::chrono::steady_clock::now();
        for (const auto& [voice, madeAt] : earlyRequests_)
            if (now - madeAt <= kLateStartLimit)
                mixer_.play(voice);
        // The device was opened paused: until now players changed the mixer under this
        // object's lock alone, so the audio thread may read it only from here on.
        loadedSdlLibrary()->pauseAudioDevice(device_, 0);
    } else {
        state_ = AudioDeviceState::Unavailable;
        reason_ = reason.empty() ? "no se pudo abrir el audio" : reason;
        if (!silenceReportPrefix_.empty())
            reportSilence();
    }
    earlyRequests_.clear();
    settled_.notify_all();
}

// One line, so that a user who started the program from a terminal knows why it is silent.
void AudioDevice::reportSilence() const
{
    std::fprintf(stderr, "%s: %s\n", silenceReportPrefix_.c_str(), reason_.c_str());
}

void AudioDevice::play(int voice)
{
    std::lock_guard lock(mutex_);
    if (state_ == AudioDeviceState::Ready) {
        const MixerGuard guard(*this);
        mixer_.play(voice);
    } else if (state_ == AudioDeviceState::Opening) {
        // A request too old to sound any more is let go, so a driver that never answers does
        // not make the list grow with every click.
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(earlyRequests_, [now](const auto& request) { return now - request.second > kLateStartLimit; });
        earlyRequests_.emplace_back(voice, now);
    }
}

void AudioDevice::lockAudio() const
{
    loadedSdlLibrary()->lockAudioDevice(device_);
}

void AudioDevice::unlockAudio() const
{
    loadedSdlLibrary()->unlockAudioDevice(device_);
}

AudioDevice::MixerGuard::MixerGuard(const AudioDevice& device)
    : device_(device), running_(device.state_ == AudioDeviceState::Ready)
{
    if (running_)
        device_.lockAudio();
}

AudioDevice::MixerGuard::~MixerGuard()
{
    if (running_)
        device_.unlockAudio();
}

int AudioDevice::acquireVoice(std::vector<std::int16_t> samples)
{
    std::lock_guard lock(mutex_);
    // A new voice may move every voice in memory, so the audio thread must not be mixing.
    const MixerGuard guard(*this);
    const int voice = mixer_.addVoice();
    mixer_.setSamples(voice, std::move(samples));
    return voice;
}

void AudioDevice::releaseVoice(int voice)
{
    std::lock_guard lock(mutex_);
    std::erase_if(earlyRequests_, [voice](const auto& request) { return request.first == voice; });
    // Once this returns the audio thread can no longer reach the voice's samples, so the
    // player may go away even in the middle of its sound.
    const MixerGuard guard(*this);
    mixer_.removeVoice(voice);
}

VoiceReport AudioDevice::report(int voice) const
{
    std::lock_guard lock(mutex_);
    const MixerGuard guard(*this);
    return mixer_.report(voice);
}

bool AudioDevice::isPlaying(int voice) const
{
    std::lock_guard lock(mutex_);
    if (state_ != AudioDeviceState::Ready)
        return false;
    const MixerGuard guard(*this);
    return mixer_.isPlaying(voice);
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
        // Closing waits for the audio thread to finish its buffer, after which nothing reads
        // the mixer again and players destroyed later free their samples under this lock alone.
        const SdlLibrary* sdl = loadedSdlLibrary();
        sdl->closeAudioDevice(device_);
        device_ = 0;
        sdl->quitSubSystem(kSdlParts);
        state_ = AudioDeviceState::Closed;
    }
    settled_.notify_all();
}

} // namespace fig
