#include "Mixer.h"

#include <algorithm>
#include <limits>

namespace fig {

namespace {

// Mixing goes block by block so that the sums fit a small buffer on the audio thread's stack
// whatever the size of the device's buffer.
constexpr int kBlockFrames = 256;

std::int16_t clipped(std::int32_t sum)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(
        sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

} // namespace

int Mixer::addVoice()
{
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.inUse; });
    if (free == voices_.end())
        free = voices_.insert(voices_.end(), Voice{});
    *free = Voice{};
    free->inUse = true;
    return static_cast<int>(free - voices_.begin());
}

void Mixer::removeVoice(int voice)
{
    Voice* v = find(voice);
    if (!v)
        return;
    stop(voice);
    v->inUse = false;
    v->samples = {};
}

void Mixer::setSamples(int voice, std::vector<std::int16_t> samples)
{
    Voice* v = find(voice);
    if (!v)
        return;
    // Frames are whole pairs; a stray odd sample would shift the channels of what follows.
    samples.resize(samples.size() - samples.size() % kMixChannels);
    stop(voice);
    v->samples = std::move(samples);
    v->report.lengthFrames = static_cast<long>(v->samples.size() / kMixChannels);
}

bool Mixer::hasSamples(int voice) const
{
    const Voice* v = find(voice);
    return v && !v->samples.empty();
}

bool Mixer::play(int voice)
{
    Voice* v = find(voice);
    if (!v || v->samples.empty() || v->report.playing)
        return false;
    v->position = 0;
    v->report.playing = true;
    ++v->report.starts;
    v->report.framesMixed = 0;
    v->report.firstPass = -1;
    v->report.lastPass = -1;
    return true;
}

void Mixer::stop(int voice)
{
    Voice* v = find(voice);
    if (!v || !v->report.playing)
        return;
    v->report.playing = false;
    ++v->report.endings;
}

bool Mixer::isPlaying(int voice) const
{
    const Voice* v = find(voice);
    return v && v->report.playing;
}

VoiceReport Mixer::report(int voice) const
{
    // A released voice keeps its report, so a test can see that destroying a player stopped
    // its sound; only a live voice's report is cleared, when a new player takes it.
    if (voice < 0 || voice >= static_cast<int>(voices_.size()))
        return {};
    return voices_[static_cast<std::size_t>(voice)].report;
}

void Mixer::mix(std::int16_t* out, int frames)
{
    const long pass = passes_++;
    std::int32_t sums[kBlockFrames * kMixChannels];
    for (int done = 0; done < frames; done += kBlockFrames) {
        const int block = std::min(kBlockFrames, frames - done);
        const std::size_t count = static_cast<std::size_t>(block) * kMixChannels;
        std::fill(sums, sums + count, 0);
        for (Voice& v : voices_) {
            if (!v.report.playing)
                continue;
            const std::size_t take = std::min(count, v.samples.size() - v.position);
            const std::int16_t* from = v.samples.data() + v.position;
            for (std::size_t i = 0; i < take; ++i)
                sums[i] += from[i];
            v.position += take;
            v.report.framesMixed += static_cast<long>(take / kMixChannels);
            if (v.report.firstPass < 0)
                v.report.firstPass = pass;
            v.report.lastPass = pass;
            if (v.position >= v.samples.size()) {
                v.report.playing = false;
                ++v.report.endings;
            }
        }
        std::int16_t* to = out + static_cast<std::size_t>(done) * kMixChannels;
        for (std::size_t i = 0; i < count; ++i)
            to[i] = clipped(sums[i]);
    }
}

Mixer::Voice* Mixer::find(int voice)
{
    if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !voices_[static_cast<std::size_t>(voice)].inUse)
        return nullptr;
    return &voices_[static_cast<std::size_t>(voice)];
}

const Mixer::Voice* Mixer::find(int voice) const
{
    return const_cast<Mixer*>(this)->find(voice);
}

} // namespace fig
