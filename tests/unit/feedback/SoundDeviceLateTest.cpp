// The device opens in the background; here its opening is held back to see what the
// players do meanwhile, and what exiting does then.

#include "VoiceWatch.h"
#include "WavFixtures.h"

#include "feedback/AudioDevice.h"
#include "feedback/SdlSound.h"
#include "feedback/SdlSoundPlayer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace fig {
namespace {

using namespace std::chrono_literals;

// Holds the background open until the test lets it go.
class Gate {
public:
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST(SoundDeviceLate, ARequestJustBeforeTheDeviceIsReadySoundsThenAnOlderOneNever)
{
    AudioDevice& device = AudioDevice::instance();
    ASSERT_EQ(device.state(), AudioDeviceState::NotStarted) << "another test in this process opened a sound first";
    // Never destroyed: the opener thread still refers to it when this test ends.
    static Gate& gate = *new Gate;
    device.useOpenerForTesting([](Mixer& mixer) {
        gate.pass();
        return openSdlAudioDevice(mixer);
    });

    test::TempFolder folder;
    auto stale = SdlSound::open(folder.write("CLICK.WAV", test::sineWav(1000)));
    auto recent = SdlSound::open(folder.write("TRAZO.WAV", test::sineWav(1000)));
    EXPECT_EQ(device.state(), AudioDeviceState::NotStarted) << "opening a sound touched the device";
    startSoundOutput();
    EXPECT_EQ(device.state(), AudioDeviceState::Opening);

    // Like a click long before a slow driver is ready, and one as it becomes ready.
    stale->play();
    EXPECT_FALSE(stale->isPlaying());
    std::this_thread::sleep_for(AudioDevice::kLateStartLimit + 100ms);
    recent->play();
    gate.open();
    ASSERT_EQ(device.waitUntilSettled(10s), AudioDeviceState::Ready) << device.unavailableReason();

    EXPECT_TRUE(test::waitUntil(recent->voice(), [](const VoiceReport& r) { return r.framesMixed > 0; }))
        << "the request made as the device opened was lost";
    EXPECT_EQ(test::reportOn(recent->voice()).starts, 1);
    {
        // A kept request could start at any moment after the device opened, so the voice
        // is watched for a while rather than looked at once.
        std::this_thread::sleep_for(300ms);
        const VoiceReport report = test::reportOn(stale->voice());
        EXPECT_EQ(report.starts, 0) << "the old request was kept and started late";
        EXPECT_EQ(report.framesMixed, 0) << "the old request was kept and started late";
    }

    stale->play();
    EXPECT_TRUE(stale->isPlaying());
}

TEST(SoundDeviceLate, ExitingWhileTheDeviceStillOpensDoesNotWaitForIt)
{
    // The opener never returns, like a driver stuck for good. If exiting waited for it the
    // child would never end and the test's time limit would fail it.
    EXPECT_EXIT(
        {
            AudioDevice::instance().useOpenerForTesting([](Mixer&) -> std::uint32_t {
                for (;;)
                    std::this_thread::sleep_for(1h);
            });
            test::TempFolder folder;
            auto sound = SdlSound::open(folder.write("CLICK.WAV", test::sineWav(30)));
            sound->play();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace fig
