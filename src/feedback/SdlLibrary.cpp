#include "SdlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace fig {

namespace {

constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";

std::atomic<const SdlLibrary*> loaded{nullptr};

template <typename Function>
bool find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

// ALSA writes its own complaints to standard error ("cannot find card '0'" and the like) when
// SDL tries it on a computer without a sound card; the program says once itself that it has
// no sound, so these are dropped. SDL's packages link ALSA directly, so it is loaded by now;
// where it is not, SDL would load this same copy if it tried ALSA.
extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa()
{
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(dropAlsaMessage);
}

const SdlLibrary* load(std::string& reason)
{
    void* handle = ::dlopen(kSdlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        reason = why ? why : kSdlSoname;
        return nullptr;
    }
    static SdlLibrary sdl{};
    const bool all = find(handle, "SDL_SetHint", sdl.setHint)
        && find(handle, "SDL_SetHintWithPriority", sdl.setHintWithPriority)
        && find(handle, "SDL_InitSubSystem", sdl.initSubSystem)
        && find(handle, "SDL_QuitSubSystem", sdl.quitSubSystem)
        && find(handle, "SDL_OpenAudioDevice", sdl.openAudioDevice)
        && find(handle, "SDL_CloseAudioDevice", sdl.closeAudioDevice)
        && find(handle, "SDL_PauseAudioDevice", sdl.pauseAudioDevice)
        && find(handle, "SDL_LockAudioDevice", sdl.lockAudioDevice)
        && find(handle, "SDL_UnlockAudioDevice", sdl.unlockAudioDevice)
        && find(handle, "SDL_GetError", sdl.getError)
        && find(handle, "SDL_TLSCleanup", sdl.tlsCleanup);
    if (!all) {
        // The handle stays open: the library is never unloaded, whatever it lacks.
        reason = std::string(kSdlSoname) + " no tiene todas las funciones de sonido";
        return nullptr;
    }
    silenceAlsa();
    return &sdl;
}

} // namespace

const SdlLibrary* loadSdlLibrary(std::string* reason)
{
    static std::mutex mutex;
    static std::string failure;
    static bool tried = false;
    std::lock_guard lock(mutex);
    if (!tried) {
        tried = true;
        loaded = load(failure);
    }
    if (!loaded && reason)
        *reason = failure;
    return loaded;
}

const SdlLibrary* loadedSdlLibrary()
{
    return loaded;
}

} // namespace fig
