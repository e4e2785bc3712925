#include "SdlSound.h"

#include "AudioDevice.h"
#include "SoundFile.h"

namespace fig {

std::unique_ptr<SdlSound> SdlSound::open(const std::string& path)
{
    return std::make_unique<SdlSound>(AudioDevice::instance().acquireVoice(readSoundForMixer(path)));
}

SdlSound::SdlSound(int voice) : device_(AudioDevice::instance()), voice_(voice)
{
}

SdlSound::~SdlSound()
{
    device_.releaseVoice(voice_);
}

void SdlSound::play()
{
    // A program that never started the device starts it now.
    device_.startOpening();
    device_.play(voice_);
}

bool SdlSound::isPlaying() const
{
    return device_.isPlaying(voice_);
}

} // namespace fig
