#include "WavDecoding.h"

#include "files/Failure.h"
#include "files/FileMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace fig {

namespace {

constexpr const char* kEmpty = "el archivo está vacío";
constexpr const char* kNotAWav = "no es un sonido WAV (no empieza por \"RIFF\" y \"WAVE\")";
constexpr const char* kNoFormat = "el sonido WAV no tiene un bloque de formato (\"fmt \") completo";
constexpr const char* kUnknownEncoding =
    "codificación de sonido no admitida (solo PCM de 8, 16, 24 o 32 bits y coma flotante de 32 bits)";
constexpr const char* kBadLayout = "el formato del sonido no es válido (canales, frecuencia o tamaño de muestra)";
constexpr const char* kNoSamples = "el sonido WAV no tiene ninguna muestra completa";
const std::string kTooLong =
    "el sonido dura más que el sonido más largo que se puede abrir (" + std::to_string(kMaxSoundSeconds) + " segundos)";

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

[[noreturn]] void refuse(const std::string& path, const std::string& reason)
{
    throw Failure(aboutFile(path, "no se puede abrir el sonido: " + reason));
}

std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) { return std::uint32_t(u16(p)) | std::uint32_t(u16(p + 2)) << 16; }

struct Chunk {
    const std::uint8_t* data;
    std::size_t size; // what the file holds of it, which may be less than it claims
};

// The first chunk named id after the WAVE header. Chunks are padded to an even length.
std::optional<Chunk> findChunk(const std::vector<std::uint8_t>& bytes, const char (&id)[5])
{
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::uint64_t claimed = u32(&bytes[at + 4]);
        const std::size_t body = at + 8;
        if (std::memcmp(&bytes[at], id, 4) == 0)
            return Chunk{&bytes[body], std::size_t(std::min<std::uint64_t>(claimed, bytes.size() - body))};
        const std::uint64_t next = body + claimed + (claimed & 1);
        if (next >= bytes.size())
            break;
        at = std::size_t(next);
    }
    return std::nullopt;
}

std::int16_t sampleAt(const std::uint8_t* p, int bits, bool floating)
{
    if (floating) {
        float value;
        const std::uint32_t raw = u32(p);
        std::memcpy(&value, &raw, sizeof value);
        if (!(value == value))
            return 0; // a NaN in the file is silence, not noise
        return std::int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
    case 8:
        return std::int16_t((int(p[0]) - 128) * 256); // 8-bit WAV samples are unsigned
    case 16:
        return std::int16_t(u16(p));
    case 24:
        return std::int16_t(u16(p + 1));
    default:
        return std::int16_t(u16(p + 2));
    }
}

} // namespace

WavSamples decodeWav(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        refuse(path, kEmpty);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0)
        refuse(path, kNotAWav);

    const std::optional<Chunk> format = findChunk(bytes, "fmt ");
    if (!format || format->size < 16)
        refuse(path, kNoFormat);
    const std::uint8_t* f = format->data;
    std::uint16_t encoding = u16(f);
    const int channels = u16(f + 2);
    const std::uint32_t rate = u32(f + 4);
    const int bits = u16(f + 14);
    if (encoding == kExtensible) {
        // The extensible format names its real encoding in the first two bytes of its
        // sub-format, after the size of the extension, the valid bits and the speaker mask.
        if (format->size < 26)
            refuse(path, kNoFormat);
        encoding = u16(f + 24);
    }
    const bool floating = encoding == kFloat;
    if (!(encoding == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(floating && bits == 32))
        refuse(path, kUnknownEncoding);
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
        refuse(path, kBadLayout);

    const std::optional<Chunk> data = findChunk(bytes, "data");
    const std::size_t frameBytes = std::size_t(channels) * std::size_t(bits / 8);
    const std::size_t frames = data ? data->size / frameBytes : 0;
    if (frames == 0)
        refuse(path, kNoSamples);
    // Checked on the count of frames, before any sample is decoded or converted.
    if (frames > std::uint64_t(rate) * kMaxSoundSeconds)
        refuse(path, kTooLong);

    WavSamples sound;
    sound.rate = int(rate);
    sound.channels = channels;
    sound.samples.resize(frames * std::size_t(channels));
    for (std::size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = sampleAt(data->data + i * std::size_t(bits / 8), bits, floating);
    return sound;
}

} // namespace fig
