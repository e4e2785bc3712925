#include "SdlLibrary.h"

#include "files/Failure.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace fig {

namespace {

// SDL_mixer's library names SDL's as a dependency, so its handle finds the functions of both.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    SdlLibrary functions{};
    std::string failure;
};

template <typename Function>
void find(void* handle, const char* name, Function& out, std::string& failure)
{
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!out && failure.empty())
        failure = std::string("falta ") + name;
}

Loaded* load()
{
    auto* loaded = new Loaded;
    // The libraries stay loaded until the process ends: the device and its threads use them
    // up to the last exit handler.
    void* handle = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        loaded->failure = why ? why : kMixerLibrary;
        return loaded;
    }
    SdlLibrary& f = loaded->functions;
    std::string& failure = loaded->failure;
#define FIG_FIND(name) find(handle, #name, f.name, failure)
    FIG_FIND(SDL_InitSubSystem);
    FIG_FIND(SDL_QuitSubSystem);
    FIG_FIND(SDL_GetError);
    FIG_FIND(SDL_SetError);
    FIG_FIND(SDL_SetHint);
    FIG_FIND(SDL_SetHintWithPriority);
    FIG_FIND(SDL_TLSCleanup);
    FIG_FIND(SDL_RWFromConstMem);
    FIG_FIND(SDL_LoadWAV_RW);
    FIG_FIND(SDL_FreeWAV);
    FIG_FIND(Mix_OpenAudio);
    FIG_FIND(Mix_CloseAudio);
    FIG_FIND(Mix_AllocateChannels);
    FIG_FIND(Mix_ReserveChannels);
    FIG_FIND(Mix_LoadWAV_RW);
    FIG_FIND(Mix_FreeChunk);
    FIG_FIND(Mix_PlayChannel);
    FIG_FIND(Mix_HaltChannel);
    FIG_FIND(Mix_Playing);
    FIG_FIND(Mix_GetChunk);
#undef FIG_FIND
    return loaded;
}

std::once_flag loadedOnce;
// Never freed, like the libraries it points into.
Loaded* loaded = nullptr;

const Loaded& loadOnce()
{
    // A second caller waits here until the first one's load has finished.
    std::call_once(loadedOnce, [] { loaded = load(); });
    return *loaded;
}

} // namespace

void preloadSdlLibrary()
{
    static std::once_flag started;
    std::call_once(started, [] {
        try {
            std::thread([] { loadOnce(); }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: the first sdl() loads the libraries instead.
        }
    });
}

const SdlLibrary& sdl()
{
    const Loaded& l = loadOnce();
    if (!l.failure.empty())
        throw Failure("no se puede cargar la biblioteca de sonido: " + l.failure);
    return l.functions;
}

} // namespace fig
