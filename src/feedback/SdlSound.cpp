#include "SdlSound.h"

#include "AudioDevice.h"
#include "SoundConversion.h"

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
    : file_(std::move(file)), device_(AudioDevice::instance()), voice_(device_.acquireVoice())
{
}

SdlSound::~SdlSound()
{
    device_.releaseVoice(voice_);
}

void SdlSound::play()
{
    device_.whenReady([this] {
        if (!converted_)
            convertLocked();
        // A sound that could not be converted has no samples, and the mixer leaves a voice
        // without samples silent.
        device_.changeMixer([this](Mixer& mixer) { mixer.play(voice_); });
    });
}

bool SdlSound::isPlaying() const
{
    bool playing = false;
    device_.whenReady([&] { device_.changeMixer([&](Mixer& mixer) { playing = mixer.isPlaying(voice_); }); });
    return playing;
}

void SdlSound::convertLocked()
{
    // The conversion waits for the first request after the device opened, so that start-up
    // never pays for it; it takes well under a millisecond for the short sounds of the
    // program, and happens outside the audio thread's lock so the sound already playing
    // does not stutter.
    auto samples = convertForMixer(file_.bytes);
    converted_ = true;
    file_.bytes.clear();
    file_.bytes.shrink_to_fit();
    device_.changeMixer([&](Mixer& mixer) { mixer.setSamples(voice_, std::move(samples)); });
}

} // namespace fig
