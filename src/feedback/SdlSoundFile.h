#pragma once

#include <string>
#include <vector>

namespace fig {

// The bytes of a WAV file that SDL has already decoded once without error. The bytes are
// kept rather than the decoded samples because the mixer wants them converted to the
// device's format, which is known only once the device has opened.
struct SdlSoundFile {
    std::string path;
    std::vector<unsigned char> bytes;
};

// Reads the whole file and decodes it with SDL_LoadWAV_RW, which needs no audio device.
// Throws fig::Failure "<path>: no se puede abrir el sonido: <reason>" when the file is
// missing, unreadable, empty or not a WAV that SDL can decode.
SdlSoundFile readSdlSoundFile(const std::string& path);

} // namespace fig
