/*
 * Thin forwarding layer: players come from SdlSound, while starting output goes to the shared
 * AudioDevice instance.
 */
#include "SdlSoundPlayer.h"

#include "AudioDevice.h"
#include "SdlSound.h"

namespace fig {

std::unique_ptr<SoundPlayer> openSdlSound(const std::string& path)
{
    return SdlSound::open(path);
}

void startSoundOutput(const std::string& silenceReportPrefix)
{
    AudioDevice::instance().startOpening(silenceReportPrefix);
}

} // namespace fig
