/*
 * Looks up SDL's functions by name at run time, fills one static table with them and hands out a
 * pointer to it. The first loadSdlLibrary() call does this under a mutex and its outcome is final;
 * loadedSdlLibrary() just reads the atomic pointer, so it takes no lock.
 */
#include "SdlLibrary.h"

#include "LibraryLoading.h"

#include <atomic>
#include <mutex>

namespace fig {

namespace {

std::atomic<const SdlLibrary*> loaded{nullptr};

// Function is deduced from the table's field, so the cast yields the type SDL's header declares.
template <typename Function>
bool find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(findInLibrary(handle, name));
    return function != nullptr;
}

const SdlLibrary* load(std::string& reason)
{
    void* handle = openLibrary(sdlLibraryName(), reason);
    if (!handle)
        return nullptr;
    static SdlLibrary sdl{};
    // The chain stops at the first name not found, leaving later fields null; the table's address
    // is returned only when all were found.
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
        reason = std::string(sdlLibraryName()) + " no tiene todas las funciones de sonido";
        return nullptr;
    }
    quietenSoundLayer();
    return &sdl;
}

} // namespace

const SdlLibrary* loadSdlLibrary(std::string* reason)
{
    static std::mutex mutex;
    static std::string failure;
    static bool tried = false;
    std::lock_guard lock(mutex);
    // A failed load is not retried: later calls skip this and report the stored reason.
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
