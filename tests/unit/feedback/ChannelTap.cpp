#include "ChannelTap.h"

#include <SDL_mixer.h>

#include <thread>

namespace fig::test {

namespace {

std::atomic<long> mixPasses{0};

void countPass(void*, Uint8*, int)
{
    ++mixPasses;
}

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

ChannelTap::ChannelTap(int channel) : channel_(channel)
{
    Mix_SetPostMix(countPass, nullptr);
    registered_ = Mix_RegisterEffect(channel, onMix, onRemoved, this) != 0;
}

ChannelTap::~ChannelTap()
{
    // Still registered if the sound never ended, say after a failed check: unregister so the
    // audio thread cannot reach this object once it is gone. Removal and mixing share the
    // mixer's own lock, so this either removes the effect or finds it already removed.
    if (registered_)
        Mix_UnregisterEffect(channel_, onMix);
}

void ChannelTap::onMix(int, void*, int length, void* opaque)
{
    auto& tap = *static_cast<ChannelTap*>(opaque);
    const long pass = mixPasses.load();
    tap.bytes_ += length;
    long unset = -1;
    tap.firstPass_.compare_exchange_strong(unset, pass);
    tap.lastPass_ = pass;
}

void ChannelTap::onRemoved(int, void* opaque)
{
    ++static_cast<ChannelTap*>(opaque)->endings_;
}

bool ChannelTap::waitForBytesBeyond(long bytes, std::chrono::milliseconds limit) const
{
    return waitFor([&] { return bytes_.load() > bytes; }, limit);
}

bool ChannelTap::waitForEnding(std::chrono::milliseconds limit) const
{
    return waitFor([&] { return endings_.load() > 0; }, limit);
}

long soundBytesOn(int channel)
{
    const Mix_Chunk* chunk = Mix_GetChunk(channel);
    return chunk ? static_cast<long>(chunk->alen) : -1;
}

} // namespace fig::test
