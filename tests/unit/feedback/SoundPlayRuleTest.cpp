// The play rule against the real mixer on SDL's dummy driver, which consumes the sound at
// the device's rate as a sound card would.

#include "VoiceWatch.h"
#include "WavFixtures.h"

#include "feedback/AudioDevice.h"
#include "feedback/SdlSound.h"
#include "feedback/SdlSoundPlayer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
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
        // Every test here needs the device running.
        startSoundOutput();
        ASSERT_EQ(AudioDevice::instance().waitUntilSettled(10s), AudioDeviceState::Ready)
            << AudioDevice::instance().unavailableReason();
    }

    test::TempFolder folder_;
    std::string longPath_;
    std::string shortPath_;
};

bool hasMixed(const VoiceReport& report) { return report.framesMixed > 0; }
bool hasEnded(const VoiceReport& report) { return report.endings > 0; }

TEST_F(SoundPlayRule, RequestsWhileItPlaysNeitherRestartNorStopIt)
{
    auto sound = SdlSound::open(longPath_);

    sound->play();
    ASSERT_TRUE(test::waitUntil(sound->voice(), hasMixed)) << "the first request did not start the sound";

    // Like a user clicking again and again while the click still sounds.
    for (int request = 0; request < 3; ++request) {
        const VoiceReport before = test::reportOn(sound->voice());
        ASSERT_EQ(before.endings, 0) << "the sound ended before request " << request << "; nothing is proved";
        sound->play();
        EXPECT_TRUE(sound->isPlaying());
        ASSERT_TRUE(test::waitUntil(sound->voice(), [&](const VoiceReport& now) {
            return now.framesMixed > before.framesMixed || now.starts != before.starts;
        }));
    }

    ASSERT_TRUE(test::waitUntil(sound->voice(), hasEnded));
    const VoiceReport after = test::reportOn(sound->voice());
    EXPECT_EQ(after.starts, 1) << "a request while it played started the sound again";
    EXPECT_EQ(after.endings, 1);
    EXPECT_EQ(after.framesMixed, after.lengthFrames) << "the sound did not play through to its end";
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundPlayRule, ARequestAfterTheSoundEndedStartsItAgainFromTheBeginning)
{
    auto sound = SdlSound::open(shortPath_);

    for (long start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        sound->play();
        ASSERT_TRUE(test::waitUntil(sound->voice(), [&](const VoiceReport& now) { return now.endings == start; }))
            << "the request after the end did not start the sound";
        const VoiceReport after = test::reportOn(sound->voice());
        EXPECT_EQ(after.starts, start);
        EXPECT_EQ(after.framesMixed, after.lengthFrames) << "the sound did not play whole from its beginning";
        EXPECT_FALSE(sound->isPlaying());
    }
}

TEST_F(SoundPlayRule, EachSoundLastsAsLongAsItsFileAtTheDeviceRate)
{
    // The files are at half the mixer's rate: a sound not converted would play an octave
    // too high in half the time.
    struct Case {
        const char* name;
        int milliseconds;
    };
    for (const Case& c : {Case{"BREVE.WAV", 30}, Case{"SEGUNDO.WAV", 1000}}) {
        SCOPED_TRACE(c.name);
        auto sound = SdlSound::open(folder_.write(c.name, test::sineWav(c.milliseconds)));
        sound->play();
        ASSERT_TRUE(test::waitUntil(sound->voice(), hasEnded));
        const long expected = static_cast<long>(kMixRate) * c.milliseconds / 1000;
        EXPECT_NEAR(test::reportOn(sound->voice()).lengthFrames, expected, expected / 50 + 2);
    }
}

TEST_F(SoundPlayRule, TwoPlayersSoundTogetherWithoutCuttingEachOther)
{
    auto click = SdlSound::open(longPath_);
    auto stroke = SdlSound::open(shortPath_);
    ASSERT_NE(click->voice(), stroke->voice());

    click->play();
    ASSERT_TRUE(test::waitUntil(click->voice(), hasMixed));
    stroke->play();
    EXPECT_TRUE(click->isPlaying());

    ASSERT_TRUE(test::waitUntil(stroke->voice(), hasEnded));
    ASSERT_TRUE(test::waitUntil(click->voice(), hasEnded));
    const VoiceReport clicked = test::reportOn(click->voice());
    const VoiceReport stroked = test::reportOn(stroke->voice());
    EXPECT_EQ(stroked.framesMixed, stroked.lengthFrames);
    EXPECT_EQ(clicked.framesMixed, clicked.lengthFrames);
    EXPECT_EQ(clicked.starts, 1) << "the second player restarted the first";
    // Both were mixed in at least one common pass of the mixer, that is, heard at once.
    EXPECT_LE(stroked.firstPass, clicked.lastPass);
    EXPECT_GE(stroked.lastPass, clicked.firstPass);
}

TEST_F(SoundPlayRule, ManyPlayersEachGetTheirOwnVoice)
{
    std::vector<std::unique_ptr<SdlSound>> sounds;
    std::set<int> voices;
    for (int i = 0; i < 12; ++i) {
        sounds.push_back(SdlSound::open(longPath_));
        voices.insert(sounds.back()->voice());
    }
    EXPECT_EQ(voices.size(), sounds.size());

    for (auto& sound : sounds)
        sound->play();
    for (std::size_t i = 0; i < sounds.size(); ++i)
        EXPECT_TRUE(sounds[i]->isPlaying()) << "player " << i << " on voice " << sounds[i]->voice();
}

TEST_F(SoundPlayRule, DestroyingAPlayerStopsItsSoundAtOnce)
{
    auto sound = SdlSound::open(longPath_);
    const int voice = sound->voice();
    sound->play();
    ASSERT_TRUE(test::waitUntil(voice, hasMixed));
    ASSERT_EQ(test::reportOn(voice).endings, 0);

    sound.reset();
    const VoiceReport stopped = test::reportOn(voice);
    EXPECT_EQ(stopped.endings, 1) << "the voice kept mixing the freed sound";
    EXPECT_FALSE(stopped.playing);
    EXPECT_LT(stopped.framesMixed, stopped.lengthFrames);
    // A few of the device's buffers later the voice has still taken nothing more.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(test::reportOn(voice).framesMixed, stopped.framesMixed);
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
