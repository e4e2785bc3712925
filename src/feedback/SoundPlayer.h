#pragma once

#include <functional>
#include <memory>
#include <string>

namespace fig {

// One sound the windows can ask to hear. play() returns at once and never reports whether
// anything was heard: a missing audio device makes the program silent, not broken.
class SoundPlayer { public: virtual ~SoundPlayer() = default; virtual void play() = 0; };
using SoundPlayerFactory = std::function<std::unique_ptr<SoundPlayer>(const std::string& path)>;

} // namespace fig
