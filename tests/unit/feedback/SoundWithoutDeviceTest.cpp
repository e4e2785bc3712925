// This program runs with an audio driver that does not exist, as on a computer without
// sound: the players open, check their files and stay silent.

#include "WavFixtures.h"

#include "feedback/AudioDevice.h"
#include "feedback/SdlSound.h"
#include "feedback/SdlSoundPlayer.h"

#include <gtest/gtest.h>

namespace fig {
namespace {

using namespace std::chrono_literals;

TEST(SoundWithoutDevice, TheDeviceIsFoundMissingAndSaysWhy)
{
    test::TempFolder folder;
    auto sound = SdlSound::open(folder.write("CLICK.WAV", test::sineWav(30)));
    startSoundOutput();
    EXPECT_EQ(AudioDevice::instance().waitUntilSettled(10s), AudioDeviceState::Unavailable);
    EXPECT_FALSE(AudioDevice::instance().unavailableReason().empty());
}

TEST(SoundWithoutDevice, RequestsToPlayAreSilentlyIgnored)
{
    test::TempFolder folder;
    auto click = SdlSound::open(folder.write("CLICK.WAV", test::sineWav(300)));
    auto stroke = SdlSound::open(folder.write("TRAZO.WAV", test::sineWav(30)));
    startSoundOutput();
    ASSERT_EQ(AudioDevice::instance().waitUntilSettled(10s), AudioDeviceState::Unavailable);
    EXPECT_NE(click->voice(), stroke->voice());

    for (int request = 0; request < 3; ++request) {
        click->play();
        stroke->play();
        EXPECT_FALSE(click->isPlaying());
        EXPECT_FALSE(stroke->isPlaying());
    }
}

} // namespace
} // namespace fig
