#pragma once

#include "feedback/Mixer.h"

#include <chrono>
#include <functional>

namespace fig::test {

// What the real mixer has taken from one voice so far, as the audio thread left it.
VoiceReport reportOn(int voice);

// Waits until what the voice has done meets condition, and returns whether it did. The
// limit is generous for a slow audio thread: it reports whether the event came, never how
// soon.
bool waitUntil(int voice, const std::function<bool(const VoiceReport&)>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace fig::test
