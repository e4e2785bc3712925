#pragma once

#include <string>

namespace fig {

// Loading a shared library at run time, the way each system does it (src/system/<system>/).

// The file of SDL's library, as the system's loader is asked for it.
const char* sdlLibraryName();

// Loads the library and keeps it for the rest of the process. Returns null when it cannot,
// with the system's reason in `reason`.
void* openLibrary(const char* name, std::string& reason);

// The address of a function of a loaded library; null when it has none of that name.
void* findInLibrary(void* library, const char* name);

// Quietens what the system's own sound layer writes to standard error once SDL has tried it
// on a computer without sound, which the program reports itself in one line.
void quietenSoundLayer();

} // namespace fig
