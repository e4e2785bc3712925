#pragma once

#include <atomic>
#include <chrono>

namespace fig::test {

// Watches what the real mixer takes from one channel, through an SDL_mixer effect: the
// bytes it mixes and the moment the effect is removed. SDL_mixer removes a channel's effects
// when its sound ends, is halted or is started again over itself, so a restart shows as an
// ending before the whole sound was mixed. The mixing passes it was seen in tell whether two
// channels sounded at the same time.
class ChannelTap {
public:
    explicit ChannelTap(int channel);
    ~ChannelTap();
    ChannelTap(const ChannelTap&) = delete;
    ChannelTap& operator=(const ChannelTap&) = delete;

    bool registered() const { return registered_; }
    long bytesMixed() const { return bytes_.load(); }
    int endings() const { return endings_.load(); }
    long firstPass() const { return firstPass_.load(); }
    long lastPass() const { return lastPass_.load(); }

    // Generous waits for the audio thread; they report whether the event came, never how soon.
    bool waitForBytesBeyond(long bytes, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool waitForEnding(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    static void onMix(int channel, void* stream, int length, void* tap);
    static void onRemoved(int channel, void* tap);

    int channel_;
    bool registered_ = false;
    std::atomic<long> bytes_{0};
    std::atomic<int> endings_{0};
    std::atomic<long> firstPass_{-1};
    std::atomic<long> lastPass_{-1};
};

// The length in bytes of the sound the mixer last started on channel, as converted for the
// device.
long soundBytesOn(int channel);

} // namespace fig::test
