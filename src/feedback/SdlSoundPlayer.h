#pragma once

#include "SoundPlayer.h"

#include <memory>
#include <string>

namespace fig {

// Opens the WAV file at path as a player on its own voice of the mixer. The file is read and
// decoded now, so a missing or broken file throws fig::Failure (its message names the path
// and the reason) even when the computer has no audio device. The first call starts opening
// the audio device in the background and never waits for it.
std::unique_ptr<SoundPlayer> openSdlSound(const std::string& path);

} // namespace fig
