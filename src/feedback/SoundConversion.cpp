#include "SoundConversion.h"

#include "Mixer.h"

#include <SDL.h>

#include <cstring>

namespace fig {

std::vector<std::int16_t> convertForMixer(const std::vector<unsigned char>& wavBytes)
{
    SDL_RWops* source = SDL_RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size()));
    if (!source)
        return {};
    SDL_AudioSpec wavFormat;
    Uint8* decoded = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(source, 1, &wavFormat, &decoded, &length))
        return {};

    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, kMixChannels, kMixRate);
    std::vector<Uint8> work;
    if (needed >= 0) {
        // SDL converts in place and may need several times the input's size on the way.
        work.resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        std::memcpy(work.data(), decoded, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        cvt.len_cvt = static_cast<int>(length);
        if (needed > 0 && SDL_ConvertAudio(&cvt) != 0)
            cvt.len_cvt = 0;
    }
    SDL_FreeWAV(decoded);
    if (needed < 0)
        return {};

    std::vector<std::int16_t> samples(static_cast<std::size_t>(cvt.len_cvt) / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

} // namespace fig
