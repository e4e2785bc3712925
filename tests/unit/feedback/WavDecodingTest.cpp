// Reading WAV files of the encodings other programs write, and converting them to the
// mixer's format, with no audio device.

#include "feedback/Mixer.h"
#include "feedback/SoundConversion.h"
#include "feedback/WavDecoding.h"
#include "files/Failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fig {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low bytes of value, lowest first, as WAV stores its numbers: put(out, 8000, 4)
// appends 0x40, 0x1F, 0, 0. bytes may be at most 4, since a shift by 32 or more is undefined for
// this type.
void put(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// Reads exactly four characters and leaves out the terminating null, so a shorter name must be
// filled up with spaces, as in "fmt ".
void putTag(Bytes& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(tag[i]));
}

Bytes chunk(const char* tag, const Bytes& body)
{
    Bytes out;
    putTag(out, tag);
    put(out, std::uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    // An odd body is followed by a zero that the size field does not count: a body of 3 bytes
    // declares 3 but takes up 4, so the next chunk starts at an even offset.
    if (body.size() % 2)
        out.push_back(0);
    return out;
}

// Builds the body of a "fmt " chunk: 16 bytes, or 40 when extensible. The extensible form puts the
// marker 0xFFFE where the encoding would be and carries the real encoding further on.
Bytes format(int encoding, int channels, int rate, int bits, bool extensible = false)
{
    Bytes f;
    put(f, extensible ? 0xFFFE : std::uint32_t(encoding), 2);
    put(f, std::uint32_t(channels), 2);
    put(f, std::uint32_t(rate), 4);
    put(f, std::uint32_t(rate * channels * bits / 8), 4);
    // Bytes in one frame, with all its channels. The division drops any remainder, so the 12-bit
    // mono case declares 1 byte.
    put(f, std::uint32_t(channels * bits / 8), 2);
    put(f, std::uint32_t(bits), 2);
    if (extensible) {
        // Counts the bytes of the extension that follow this field: 2 + 4 + 2 + 14 = 22.
        put(f, 22, 2);
        put(f, std::uint32_t(bits), 2);
        put(f, 0, 4);
        put(f, std::uint32_t(encoding), 2);
        // The encoding above fills the first 2 of the 16 subformat bytes; the other 14 stay zero.
        f.insert(f.end(), 14, 0);
    }
    return f;
}

Bytes riff(const std::vector<Bytes>& chunks)
{
    Bytes body;
    putTag(body, "WAVE");
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes out;
    putTag(out, "RIFF");
    // The size covers "WAVE" and the chunks but not the 8 bytes of "RIFF" and the size itself.
    put(out, std::uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Stores each float's bit pattern lowest byte first; memcpy reads it without breaking the aliasing
// rules. 0.5f is 0x3F000000 and gives 0, 0, 0, 0x3F.
Bytes floats(std::initializer_list<float> values)
{
    Bytes out;
    for (float v : values) {
        std::uint32_t raw;
        std::memcpy(&raw, &v, sizeof raw);
        put(out, raw, 4);
    }
    return out;
}

TEST(WavDecoding, EveryPlainEncodingGivesTheSameSixteenBitSamples)
{
    // Each file holds the samples -32768, 0 and 16384 as its encoding writes them.
    struct Case {
        const char* name;
        Bytes file;
    };
    // In 8 bits silence is 0x80, so 0xC0 is 0x40 above it and becomes 0x4000, or 16384. The 24-bit
    // and 32-bit files carry stray low bytes (0x12, 0x34, 0x56) that must not disturb the upper 16
    // bits. The float -2.0 lies outside the range and must stop at full scale instead of wrapping.
    // The last file puts its samples before its format, so the reader cannot count on the order of
    // chunks.
    const std::vector<Case> cases = {
        {"8-bit, unsigned", riff({chunk("fmt ", format(1, 1, 8000, 8)), chunk("data", {0x00, 0x80, 0xC0})})},
        {"16-bit", riff({chunk("fmt ", format(1, 1, 8000, 16)), chunk("data", {0x00, 0x80, 0, 0, 0x00, 0x40})})},
        {"24-bit", riff({chunk("fmt ", format(1, 1, 8000, 24)), chunk("data", {0x12, 0x00, 0x80, 0, 0, 0, 0x34, 0x00, 0x40})})},
        {"32-bit", riff({chunk("fmt ", format(1, 1, 8000, 32)),
                         chunk("data", {0, 0, 0x00, 0x80, 0, 0, 0, 0, 0x56, 0x12, 0x00, 0x40})})},
        {"32-bit float", riff({chunk("fmt ", format(3, 1, 8000, 32)), chunk("data", floats({-2.0f, 0.0f, 0.5f}))})},
        {"extensible 16-bit", riff({chunk("fmt ", format(1, 1, 8000, 16, true)), chunk("data", {0x00, 0x80, 0, 0, 0x00, 0x40})})},
        {"other chunks first, one of odd length", riff({chunk("LIST", {'a', 'b', 'c'}), chunk("data", {0x00, 0x80, 0, 0, 0x00, 0x40}),
                                                        chunk("fmt ", format(1, 1, 8000, 16))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavSamples sound = decodeWav("S.WAV", c.file);
        EXPECT_EQ(sound.rate, 8000);
        EXPECT_EQ(sound.channels, 1);
        // ASSERT, because the lines below index the samples.
        ASSERT_EQ(sound.samples.size(), 3u);
        // A float sample is scaled by 32767, so full scale below is one step short.
        EXPECT_NEAR(sound.samples[0], -32768, 1);
        EXPECT_EQ(sound.samples[1], 0);
        EXPECT_NEAR(sound.samples[2], 16384, 1);
    }
}

TEST(WavDecoding, AFileCutAmongItsSamplesGivesTheWholeFramesThatAreThere)
{
    // The data chunk comes last, so cutting the file's end removes samples only, while its size
    // field still declares 400 bytes. A frame takes 4 bytes, so the ninth byte is dropped, and the
    // count of 4 is two frames times two channels.
    Bytes file = riff({chunk("fmt ", format(1, 2, 8000, 16)), chunk("data", Bytes(400, 0x11))});
    file.erase(file.end() - (400 - 9), file.end()); // 9 bytes of samples: two whole stereo frames
    EXPECT_EQ(decodeWav("S.WAV", file).samples.size(), 4u);
}

TEST(WavDecoding, WhatCannotBePlayedIsRefusedNamingTheFile)
{
    const Bytes fmt = chunk("fmt ", format(1, 1, 8000, 16));
    const Bytes data = chunk("data", {1, 2, 3, 4});
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // Each reason is a fragment of the expected message, enough to tell that the file was refused
    // for its own fault. The last file has 2 bytes of samples where a stereo 16-bit frame needs 4.
    const std::vector<Case> cases = {
        {"empty", {}, "vacío"},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no es un sonido WAV"},
        {"no format chunk", riff({data}), "bloque de formato"},
        {"short format chunk", riff({chunk("fmt ", {1, 0, 1, 0}), data}), "bloque de formato"},
        {"compressed", riff({chunk("fmt ", format(2, 1, 8000, 4)), data}), "codificación"},
        {"12-bit", riff({chunk("fmt ", format(1, 1, 8000, 12)), data}), "codificación"},
        {"no channels", riff({chunk("fmt ", format(1, 0, 8000, 16)), data}), "canales"},
        {"no data chunk", riff({fmt}), "ninguna muestra"},
        {"data shorter than a frame", riff({chunk("fmt ", format(1, 2, 8000, 16)), chunk("data", {1, 2})}), "ninguna muestra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decodeWav("bases/S.WAV", c.file);
            // Reached only when decodeWav returns without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            const std::string message = failure.what();
            // With a start position of 0, rfind can match only at the beginning, so this checks
            // that the message opens with the path.
            EXPECT_EQ(message.rfind("bases/S.WAV: no se puede abrir el sonido: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

TEST(WavDecoding, ASoundLongerThanTheLimitIsRefusedBeforeItGrowsInTheMixer)
{
    // 8-bit mono at the lowest rate is the smallest file for its length, and the one that
    // grows most in the mixer: 44.1 times in frames and 176.4 times in bytes.
    constexpr int rate = 1000;
    // One byte makes one frame, and 0x80 is silence. The headers add 44 bytes, which fit in the 64
    // that the largest case below leaves free.
    const auto lowRate = [](std::size_t frames) {
        return riff({chunk("fmt ", format(1, 1, rate, 8)), chunk("data", Bytes(frames, 0x80))});
    };
    const std::size_t longest = std::size_t(rate) * kMaxSoundSeconds;

    // The longest sound that opens is all the mixer ever holds: under 16 MB.
    const std::vector<std::int16_t> mixed = convertForMixer(decodeWav("bases/S.WAV", lowRate(longest)));
    // 44100 frames a second for 90 seconds on 2 channels make 7,938,000 samples, or 15,876,000
    // bytes.
    EXPECT_EQ(mixed.size(), std::size_t(kMixRate) * kMaxSoundSeconds * kMixChannels);
    EXPECT_LT(mixed.size() * sizeof(std::int16_t), 16'000'000u);

    // One frame more, and a file just under the 16 MiB a sound file may have, which would
    // have become 2.9 GB in the mixer.
    for (const std::size_t frames : {longest + 1, std::size_t(16u << 20) - 64}) {
        SCOPED_TRACE(frames);
        try {
            decodeWav("bases/S.WAV", lowRate(frames));
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "bases/S.WAV: no se puede abrir el sonido: el sonido dura más que el sonido "
                                         "más largo que se puede abrir (90 segundos)");
        }
    }
}

TEST(SoundConversion, MonoAtHalfTheRateBecomesStereoOfTheSameLengthInTime)
{
    WavSamples sound;
    sound.rate = kMixRate / 2;
    sound.channels = 1;
    sound.samples = {0, 1000, 2000, 3000};
    const std::vector<std::int16_t> out = convertForMixer(sound);
    // Four frames at half the rate last as long as eight at the mixer's rate. ASSERT guards the
    // indexing below.
    ASSERT_EQ(out.size(), 8u * kMixChannels);
    // Both sides carry the sound, and the frames between the file's lie halfway between.
    const std::vector<std::int16_t> left = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(out[2 * i], left[i]) << i;
        EXPECT_EQ(out[2 * i + 1], left[i]) << i;
    }
}

TEST(SoundConversion, StereoKeepsItsSidesAndWiderFilesKeepTheirFirstTwo)
{
    WavSamples sound;
    sound.rate = kMixRate;
    sound.channels = 3;
    // Two frames of three channels: 30 and 60 are the third channel and are dropped. The rate is
    // already the mixer's, so no frames are added between them.
    sound.samples = {10, 20, 30, 40, 50, 60};
    EXPECT_EQ(convertForMixer(sound), (std::vector<std::int16_t>{10, 20, 40, 50}));
}

} // namespace
} // namespace fig
