#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace fig {

// The SDL and SDL_mixer functions the players call, found in the two libraries when the
// program runs. The program is not linked to them, because SDL_mixer brings some forty
// libraries with it (its decoders and theirs) that would otherwise all be loaded and
// relocated before main(), on the start-up path of every run. Each member has the name and
// the type of the function it points to.
struct SdlLibrary {
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem;
    decltype(&::SDL_GetError) SDL_GetError;
    decltype(&::SDL_SetError) SDL_SetError;
    decltype(&::SDL_SetHint) SDL_SetHint;
    decltype(&::SDL_SetHintWithPriority) SDL_SetHintWithPriority;
    decltype(&::SDL_TLSCleanup) SDL_TLSCleanup;
    decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem;
    decltype(&::SDL_LoadWAV_RW) SDL_LoadWAV_RW;
    decltype(&::SDL_FreeWAV) SDL_FreeWAV;
    decltype(&::Mix_OpenAudio) Mix_OpenAudio;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels;
    decltype(&::Mix_ReserveChannels) Mix_ReserveChannels;
    decltype(&::Mix_LoadWAV_RW) Mix_LoadWAV_RW;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk;
    decltype(&::Mix_PlayChannel) Mix_PlayChannel;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel;
    decltype(&::Mix_Playing) Mix_Playing;
    decltype(&::Mix_GetChunk) Mix_GetChunk;
};

// Starts loading the libraries on a helper thread and returns at once, so that the load
// overlaps the rest of the start-up; later calls do nothing. Optional: without it the
// libraries are loaded by the first sdl().
void preloadSdlLibrary();

// The functions, once the libraries are loaded; waits for a load already under way.
// Throws fig::Failure when the libraries cannot be loaded.
const SdlLibrary& sdl();

} // namespace fig
