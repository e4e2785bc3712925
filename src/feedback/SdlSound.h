#pragma once

#include "SoundPlayer.h"

#include <memory>
#include <string>

namespace fig {

class AudioDevice;

// A player that owns one voice of the mixer for as long as it lives, so two players never
// cut each other off. A request while its sound is still playing is ignored, so the sound
// goes on from where it was; any other request starts it from the beginning. Players may
// be used from any thread: all their mixer work happens under the device's lock.
class SdlSound final : public SoundPlayer {
public:
    // Reads, checks and converts the file (throwing fig::Failure). Touches no device: the
    // device starts with startSoundOutput(), or at the first request to play.
    static std::unique_ptr<SdlSound> open(const std::string& path);

    explicit SdlSound(int voice);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Returns at once. Heard once the device is ready, if it becomes ready soon enough
    // (AudioDevice::play); silent when it is missing.
    void play() override;

    // Whether this player's sound is being mixed now. False whenever the device is not ready.
    bool isPlaying() const;

    // The mixer voice reserved for this player, for tests that watch what it mixes.
    int voice() const { return voice_; }

private:
    AudioDevice& device_;
    int voice_;
};

} // namespace fig
