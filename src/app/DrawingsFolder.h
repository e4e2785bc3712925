#pragma once

#include <string>

namespace fig {

// The folder the drawings are saved in and opened from. Dibujos/ of the working folder unless
// the start named another: the installed program on Windows, where no link can stand for the
// user's Pictures\FIGURETAS, saves into that folder itself.
void useDrawingsFolder(const std::string& folder);

// The start of a drawing's path, ending in a slash: "Dibujos/", or the named folder and "/".
// UTF-8, as the file layer takes names on every system.
std::string drawingsFolderPrefix();

} // namespace fig
