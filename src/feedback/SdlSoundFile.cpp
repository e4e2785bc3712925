#include "SdlSoundFile.h"

#include "files/Failure.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <system_error>

namespace fig {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason)
{
    throw Failure(path + ": no se puede abrir el sonido: " + reason);
}

std::string systemReason(int error)
{
    // std::generic_category() formats errno without the shared buffer of std::strerror,
    // so a second thread reporting a failure at the same time cannot garble this one.
    return std::generic_category().message(error);
}

std::vector<unsigned char> readAll(const std::string& path)
{
    struct Closer { void operator()(std::FILE* file) const { std::fclose(file); } };
    errno = 0;
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        fail(path, systemReason(errno));

    std::vector<unsigned char> bytes;
    unsigned char block[64 * 1024];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file.get());
        bytes.insert(bytes.end(), block, block + got);
        if (got < sizeof block)
            break;
    }
    // A folder opens like a file on Linux and fails only on reading, so the read error is
    // what tells the user why.
    if (std::ferror(file.get()))
        fail(path, systemReason(errno));
    return bytes;
}

void decodeOnce(const std::string& path, const std::vector<unsigned char>& bytes)
{
    if (bytes.empty())
        fail(path, "el archivo está vacío");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        fail(path, "el archivo es demasiado grande");

    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source)
        fail(path, SDL_GetError());

    SDL_AudioSpec wavFormat;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(source, 1, &wavFormat, &samples, &length))
        fail(path, SDL_GetError());
    SDL_FreeWAV(samples);
}

} // namespace

SdlSoundFile readSdlSoundFile(const std::string& path)
{
    SdlSoundFile file{path, readAll(path)};
    decodeOnce(path, file.bytes);
    return file;
}

} // namespace fig
