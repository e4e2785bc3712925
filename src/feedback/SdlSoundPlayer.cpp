#include "SdlSoundPlayer.h"

#include "SdlSound.h"

namespace fig {

std::unique_ptr<SoundPlayer> openSdlSound(const std::string& path)
{
    return SdlSound::open(path);
}

} // namespace fig
