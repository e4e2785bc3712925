// The play rule against the real mixer on SDL's dummy driver, which consumes the sound at
// the device's rate as a sound card would.

#include "ChannelTap.h"
#include "WavFixtures.h"

#include "feedback/AudioDevice.h"
#include "feedback/SdlSound.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace fig {
namespace {

using namespace std::chrono_literals;

// Keeps a player that is never destroyed reachable, so a leak checker does not report it;
// volatile so that the compiler keeps a store nobody reads.
SdlSound* volatile leftAliveAtExit = nullptr;

class SoundPlayRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        longPath_ = folder_.write("LARGO.WAV", test::sineWav(1000));
        shortPath_ = folder_.write("CORTO.WAV", test::sineWav(30));
        // The first open starts the device; every test here needs it running.
        auto first = SdlSound::open(shortPath_);
        ASSERT_EQ(AudioDevice::instance().waitUntilSettled(10s), AudioDeviceState::Ready)
            << AudioDevice::instance().unavailableReason();
    }

    test::TempFolder folder_;
    std::string longPath_;
    std::string shortPath_;
};

TEST_F(SoundPlayRule, RequestsWhileItPlaysNeitherRestartNorStopIt)
{
    auto sound = SdlSound::open(longPath_);
    test::ChannelTap tap(sound->channel());
    ASSERT_TRUE(tap.registered());

    sound->play();
    ASSERT_TRUE(tap.waitForBytesBeyond(0)) << "the first request did not start the sound";
    const long whole = test::soundBytesOn(sound->channel());

    // Like a user clicking again and again while the click still sounds.
    for (int request = 0; request < 3; ++request) {
        ASSERT_EQ(tap.endings(), 0) << "the sound ended before request " << request << "; nothing is proved";
        const long before = tap.bytesMixed();
        sound->play();
        EXPECT_TRUE(sound->isPlaying());
        ASSERT_TRUE(tap.waitForBytesBeyond(before));
    }

    ASSERT_TRUE(tap.waitForEnding());
    EXPECT_EQ(tap.endings(), 1);
    EXPECT_EQ(tap.bytesMixed(), whole) << "a restart would have ended the watch before the whole sound";
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundPlayRule, ARequestAfterTheSoundEndedStartsItAgainFromTheBeginning)
{
    auto sound = SdlSound::open(shortPath_);

    long whole = 0;
    {
        test::ChannelTap first(sound->channel());
        sound->play();
        ASSERT_TRUE(first.waitForEnding());
        whole = test::soundBytesOn(sound->channel());
        EXPECT_EQ(first.bytesMixed(), whole);
    }
    EXPECT_FALSE(sound->isPlaying());

    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        test::ChannelTap next(sound->channel());
        sound->play();
        ASSERT_TRUE(next.waitForEnding()) << "the request after the end did not start the sound";
        EXPECT_EQ(next.bytesMixed(), whole);
    }
}

TEST_F(SoundPlayRule, TwoPlayersSoundTogetherWithoutCuttingEachOther)
{
    auto click = SdlSound::open(longPath_);
    auto stroke = SdlSound::open(shortPath_);
    ASSERT_NE(click->channel(), stroke->channel());

    test::ChannelTap clickTap(click->channel());
    test::ChannelTap strokeTap(stroke->channel());
    click->play();
    ASSERT_TRUE(clickTap.waitForBytesBeyond(0));
    stroke->play();
    EXPECT_TRUE(click->isPlaying());

    ASSERT_TRUE(strokeTap.waitForEnding());
    ASSERT_TRUE(clickTap.waitForEnding());
    EXPECT_EQ(strokeTap.bytesMixed(), test::soundBytesOn(stroke->channel()));
    EXPECT_EQ(clickTap.bytesMixed(), test::soundBytesOn(click->channel()));
    // Both were mixed in at least one common pass of the mixer, that is, heard at once.
    EXPECT_LE(strokeTap.firstPass(), clickTap.lastPass());
    EXPECT_GE(strokeTap.lastPass(), clickTap.firstPass());
}

TEST_F(SoundPlayRule, MorePlayersThanTheMixerStartsWithEachGetTheirOwnChannel)
{
    std::vector<std::unique_ptr<SdlSound>> sounds;
    std::set<int> channels;
    for (int i = 0; i < 12; ++i) {
        sounds.push_back(SdlSound::open(longPath_));
        channels.insert(sounds.back()->channel());
    }
    EXPECT_EQ(channels.size(), sounds.size());

    for (auto& sound : sounds)
        sound->play();
    for (std::size_t i = 0; i < sounds.size(); ++i)
        EXPECT_TRUE(sounds[i]->isPlaying()) << "player " << i << " on channel " << sounds[i]->channel();
}

TEST_F(SoundPlayRule, DestroyingAPlayerStopsItsSoundAtOnce)
{
    auto sound = SdlSound::open(longPath_);
    test::ChannelTap tap(sound->channel());
    sound->play();
    ASSERT_TRUE(tap.waitForBytesBeyond(0));
    const long whole = test::soundBytesOn(sound->channel());
    ASSERT_EQ(tap.endings(), 0);

    sound.reset();
    EXPECT_EQ(tap.endings(), 1) << "the channel kept mixing the freed sound";
    EXPECT_LT(tap.bytesMixed(), whole);
}

TEST_F(SoundPlayRule, AFileRemovedAfterOpeningStillPlays)
{
    // The whole file is read at opening, so deleting it later cannot silence a player that
    // the window already holds.
    auto sound = SdlSound::open(longPath_);
    std::filesystem::remove(longPath_);
    sound->play();
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(SoundPlayRule, CtrlCStillEndsTheProgramOnceTheDeviceIsOpen)
{
    auto sound = SdlSound::open(shortPath_);
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        struct sigaction current {};
        ASSERT_EQ(sigaction(signal, nullptr, &current), 0);
        EXPECT_TRUE(current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)
            << "SDL installed its own handler";
    }
}

TEST_F(SoundPlayRule, ExitingWhileASoundPlaysEndsCleanly)
{
    EXPECT_EXIT(
        {
            auto sound = SdlSound::open(longPath_);
            sound->play();
            // The player is left alive on purpose, as by a window that exits without closing.
            leftAliveAtExit = sound.release();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace fig
