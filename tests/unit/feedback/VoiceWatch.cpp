/*
 * Polls the mixer's report on a voice every 2 ms until a condition holds or the time limit passes.
 */
#include "VoiceWatch.h"

#include "feedback/AudioDevice.h"

#include <thread>

namespace fig::test {

VoiceReport reportOn(int voice)
{
    return AudioDevice::instance().report(voice);
}

bool waitUntil(int voice, const std::function<bool(const VoiceReport&)>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tried before the clock is read, so even a limit of zero gives it one
    // chance.
    while (!condition(reportOn(voice))) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace fig::test
