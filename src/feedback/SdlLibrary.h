#pragma once

#include <SDL.h>

#include <string>

namespace fig {

// The few SDL functions the audio device uses, found in SDL's shared library at run time.
// SDL links some thirty libraries of its own (sound servers and their codecs, ALSA, the
// display systems); loading it only once the window is up keeps all of them out of the
// program's start-up.
struct SdlLibrary {
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_SetHintWithPriority) setHintWithPriority;
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_QuitSubSystem) quitSubSystem;
    decltype(&SDL_OpenAudioDevice) openAudioDevice;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
    decltype(&SDL_LockAudioDevice) lockAudioDevice;
    decltype(&SDL_UnlockAudioDevice) unlockAudioDevice;
    decltype(&SDL_GetError) getError;
    decltype(&SDL_TLSCleanup) tlsCleanup;
};

// Loads SDL on the first call, from any thread, and keeps it loaded until the process
// ends: it starts threads of its own and registers with other libraries, so unloading it
// is never safe. Returns null when it cannot be loaded, with the reason in *reason.
const SdlLibrary* loadSdlLibrary(std::string* reason);

// The library once loadSdlLibrary() has succeeded; null before.
const SdlLibrary* loadedSdlLibrary();

} // namespace fig
