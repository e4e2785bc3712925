#include "SoundFile.h"

#include "SoundConversion.h"
#include "WavDecoding.h"

#include "files/WholeFileReading.h"

namespace fig {

namespace {

// The program's sounds are cues of a fraction of a second. 16 MiB is well over a minute and a
// half of CD-quality stereo, far beyond any cue, and keeps a file that is huge by mistake from
// filling the memory before the window even shows.
constexpr std::uint64_t kMaxSoundFileBytes = 16u << 20;
constexpr const char* kSoundFileTooLarge = "el archivo es mayor que el mayor sonido que se puede abrir (16 MiB)";

} // namespace

std::vector<std::int16_t> readSoundForMixer(const std::string& path)
{
    return convertForMixer(decodeWav(path, readWholeFile(path, kMaxSoundFileBytes, kSoundFileTooLarge)));
}

} // namespace fig
