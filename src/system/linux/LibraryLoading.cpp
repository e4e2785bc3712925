#include "feedback/LibraryLoading.h"

#include <dlfcn.h>

namespace fig {

namespace {

// ALSA writes its own complaints to standard error ("cannot find card '0'" and the like) when
// SDL tries it on a computer without a sound card; the program says once itself that it has
// no sound, so these are dropped. SDL's packages link ALSA directly, so it is loaded by now;
// where it is not, SDL would load this same copy if it tried ALSA.
extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

const char* sdlLibraryName() { return "libSDL2-2.0.so.0"; }

void* openLibrary(const char* name, std::string& reason)
{
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        reason = why ? why : name;
    }
    return handle;
}

void* findInLibrary(void* library, const char* name) { return ::dlsym(library, name); }

void quietenSoundLayer()
{
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(dropAlsaMessage);
}

} // namespace fig
