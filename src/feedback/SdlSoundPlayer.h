#pragma once

#include "SoundPlayer.h"

#include <memory>
#include <string>

namespace fig {

// Opens the WAV file at path as a player on its own voice of the mixer. The file is read and
// decoded now, so a missing or broken file throws fig::Failure (its message names the path
// and the reason) even when the computer has no audio device. No audio device or sound
// library is touched until startSoundOutput() or the first request to play.
std::unique_ptr<SoundPlayer> openSdlSound(const std::string& path);

// Starts loading SDL and opening the audio device in the background, once, and returns at
// once; players stay silent until it is ready. When the device turns out to be missing, one
// line "<silenceReportPrefix>: <reason>" goes to standard error unless the prefix is empty.
void startSoundOutput(const std::string& silenceReportPrefix = {});

} // namespace fig
