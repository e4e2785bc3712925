#include "SdlSound.h"

#include "AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

namespace fig {

std::unique_ptr<SdlSound> SdlSound::open(const std::string& path)
{
    // The file is checked before the device is started, so a broken file fails the same
    // way whether or not the computer has sound.
    SdlSoundFile file = readSdlSoundFile(path);
    AudioDevice::instance().startOpening();
    return std::make_unique<SdlSound>(std::move(file));
}

SdlSound::SdlSound(SdlSoundFile file)
    : file_(std::move(file)), device_(AudioDevice::instance()), channel_(device_.acquireChannel())
{
}

SdlSound::~SdlSound()
{
    device_.releaseChannel(channel_, chunk_);
}

void SdlSound::play()
{
    device_.whenReady([this] {
        if (!chunk_ && !unplayable_)
            convertLocked();
        if (!chunk_ || playingLocked())
            return;
        // A refusal (a sound too short to hold one frame, say) leaves the player silent,
        // which is all the user would notice anyway.
        Mix_PlayChannel(channel_, chunk_, 0);
    });
}

bool SdlSound::isPlaying() const
{
    bool playing = false;
    device_.whenReady([&] { playing = playingLocked(); });
    return playing;
}

bool SdlSound::playingLocked() const
{
    return chunk_ && Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == chunk_;
}

void SdlSound::convertLocked()
{
    // The conversion to the device's format waits for the first request after the device
    // opened, because the format is unknown before; it takes well under a millisecond for
    // the short sounds of the program.
    SDL_RWops* source = SDL_RWFromConstMem(file_.bytes.data(), static_cast<int>(file_.bytes.size()));
    chunk_ = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    unplayable_ = chunk_ == nullptr;
    file_.bytes.clear();
    file_.bytes.shrink_to_fit();
}

} // namespace fig
