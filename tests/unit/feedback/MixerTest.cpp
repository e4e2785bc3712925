// The mixer's sums, on buffers filled here and read back, as the device would play them.

#include "feedback/Mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace fig {
namespace {

// frames stereo frames whose left and right samples are both value.
std::vector<std::int16_t> steady(int frames, std::int16_t value)
{
    // The count is in samples, one per channel of each frame. Parentheses matter here: braces
    // would be read as a list of two samples.
    return std::vector<std::int16_t>(static_cast<std::size_t>(frames) * kMixChannels, value);
}

// A sound whose every sample differs, so a jump or a restart shows in the output.
std::vector<std::int16_t> ramp(int frames)
{
    std::vector<std::int16_t> samples;
    // Values start at 1, so no sample can pass for silence. With two channels, ramp(700) ends at
    // 1400; beyond 32767 samples the values would no longer fit.
    for (int i = 0; i < frames * kMixChannels; ++i)
        samples.push_back(static_cast<std::int16_t>(i + 1));
    return samples;
}

// One buffer of the device, prefilled with noise so that a mixer writing nothing shows.
std::vector<std::int16_t> mixed(Mixer& mixer, int frames)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * kMixChannels, 12345);
    mixer.mix(out.data(), frames);
    return out;
}

std::vector<std::int16_t> slice(const std::vector<std::int16_t>& samples, int fromFrame, int frames)
{
    // Frames become sample offsets and the end is exclusive: in stereo, slice(out, 700, 324)
    // covers samples 1400 to 2047. The caller must keep the range inside the buffer.
    return {samples.begin() + fromFrame * kMixChannels, samples.begin() + (fromFrame + frames) * kMixChannels};
}

TEST(Mixer, WithNothingPlayingTheOutputIsSilence)
{
    Mixer mixer;
    const int idle = mixer.addVoice();
    // The voice has samples but is never asked to play, so 500 must not reach the output.
    mixer.setSamples(idle, steady(10, 500));
    EXPECT_EQ(mixed(mixer, 64), steady(64, 0));
}

TEST(Mixer, ASoundIsPlayedWholeThenSilence)
{
    // Longer than one of the mixer's inner blocks, so the sound crosses block boundaries.
    Mixer mixer;
    const int voice = mixer.addVoice();
    const std::vector<std::int16_t> sound = ramp(700);
    mixer.setSamples(voice, sound);
    ASSERT_TRUE(mixer.play(voice));

    const std::vector<std::int16_t> out = mixed(mixer, 1024);
    EXPECT_EQ(slice(out, 0, 700), sound);
    // The other 324 of the 1024 frames must be written as zeros; any left untouched would still
    // hold 12345.
    EXPECT_EQ(slice(out, 700, 324), steady(324, 0));
    const VoiceReport report = mixer.report(voice);
    EXPECT_FALSE(report.playing);
    // The count covers the sound's own frames, not the silence that fills the rest of the buffer.
    EXPECT_EQ(report.framesMixed, 700);
    EXPECT_EQ(report.lengthFrames, 700);
    EXPECT_EQ(report.endings, 1);
}

TEST(Mixer, OverlappingVoicesAddUpAndClipAtTheLimitsOfSixteenBits)
{
    struct Case {
        std::int16_t first;
        std::int16_t second;
        std::int16_t heard;
    };
    // 30000 + 30000 is 60000, which is held at 32767 rather than wrapping to a negative value. The
    // last pair reaches both limits, yet its sum of -1 needs no clipping.
    const Case cases[] = {
        {1000, 2000, 3000},
        {-1000, 400, -600},
        {30000, 30000, 32767},
        {-30000, -30000, -32768},
        {32767, -32768, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " + " << c.second);
        Mixer mixer;
        const int a = mixer.addVoice();
        const int b = mixer.addVoice();
        mixer.setSamples(a, steady(8, c.first));
        mixer.setSamples(b, steady(8, c.second));
        mixer.play(a);
        mixer.play(b);
        EXPECT_EQ(mixed(mixer, 8), steady(8, c.heard));
    }
}

TEST(Mixer, ARequestWhileSoundingGoesOnFromWhereItWas)
{
    Mixer mixer;
    const int voice = mixer.addVoice();
    const std::vector<std::int16_t> sound = ramp(100);
    mixer.setSamples(voice, sound);
    mixer.play(voice);
    // This leaves the voice 40 frames into its 100, so the next request arrives while it sounds.
    EXPECT_EQ(mixed(mixer, 40), slice(sound, 0, 40));

    EXPECT_FALSE(mixer.play(voice));
    // In stereo, frame 40 begins with the value 81; a restart would give 1 here.
    EXPECT_EQ(mixed(mixer, 60), slice(sound, 40, 60));
    EXPECT_EQ(mixer.report(voice).starts, 1);
}

TEST(Mixer, ARequestAfterTheEndStartsFromTheBeginning)
{
    Mixer mixer;
    const int voice = mixer.addVoice();
    const std::vector<std::int16_t> sound = ramp(30);
    mixer.setSamples(voice, sound);
    mixer.play(voice);
    // 64 frames outlast the 30 of the sound, so it has ended before the next request.
    mixed(mixer, 64);

    EXPECT_TRUE(mixer.play(voice));
    EXPECT_EQ(slice(mixed(mixer, 64), 0, 30), sound);
    EXPECT_EQ(mixer.report(voice).starts, 2);
}

TEST(Mixer, StoppingSilencesTheVoiceFromTheNextBuffer)
{
    Mixer mixer;
    const int voice = mixer.addVoice();
    mixer.setSamples(voice, steady(100, 700));
    mixer.play(voice);
    // 90 frames are still left, so the silence below can only come from the stop.
    mixed(mixer, 10);

    mixer.stop(voice);
    EXPECT_EQ(mixed(mixer, 10), steady(10, 0));
    EXPECT_EQ(mixer.report(voice).framesMixed, 10);
    EXPECT_EQ(mixer.report(voice).endings, 1);
}

TEST(Mixer, ARemovedVoiceFallsSilentAndIsGivenOutAgainCleared)
{
    Mixer mixer;
    const int kept = mixer.addVoice();
    const int removed = mixer.addVoice();
    mixer.setSamples(kept, steady(50, 10));
    mixer.setSamples(removed, steady(50, 1000));
    mixer.play(kept);
    mixer.play(removed);
    mixed(mixer, 5);

    mixer.removeVoice(removed);
    // Only the kept voice remains: 10, where both together gave 1010.
    EXPECT_EQ(mixed(mixer, 5), steady(5, 10));
    // This is read before the next addVoice, which hands out the same number with its report
    // cleared.
    EXPECT_EQ(mixer.report(removed).endings, 1) << "the removed voice's report shows it stopped";

    const int next = mixer.addVoice();
    EXPECT_EQ(next, removed);
    EXPECT_FALSE(mixer.hasSamples(next));
    EXPECT_EQ(mixer.report(next).starts, 0);
    EXPECT_FALSE(mixer.play(next)) << "a voice without samples cannot sound";
    EXPECT_NE(mixer.addVoice(), kept);
}

TEST(Mixer, PassesTellWhichVoicesWereMixedTogether)
{
    Mixer mixer;
    const int early = mixer.addVoice();
    const int late = mixer.addVoice();
    // 15 frames in buffers of 10 take two passes, 10 frames and then 5, so each voice ends partway
    // through its second.
    mixer.setSamples(early, steady(15, 1));
    mixer.setSamples(late, steady(15, 1));
    mixer.play(early);
    mixed(mixer, 10);
    mixer.play(late);
    mixed(mixer, 10);
    mixed(mixer, 10);

    // Passes count from 0, one for each mix call. The voices share pass 1, where their ranges 0 to
    // 1 and 1 to 2 meet.
    EXPECT_EQ(mixer.report(early).firstPass, 0);
    EXPECT_EQ(mixer.report(early).lastPass, 1);
    EXPECT_EQ(mixer.report(late).firstPass, 1);
    EXPECT_EQ(mixer.report(late).lastPass, 2);
}

} // namespace
} // namespace fig
