#pragma once

#include <optional>
#include <string>

namespace fig::place {

// The pictures folder a desktop names in user-dirs.dirs (`text`, the file's contents), for the
// home folder `home`: the last XDG_PICTURES_DIR line, "$HOME/..." or a full path, in double
// quotes or bare, with backslash escapes. None where it is not set, not a full path, or is the
// home folder itself, which is how a desktop turns one off. The file is read as xdg-user-dir
// reads it, but never run as a shell would: it is a file any program of the user may write.
std::optional<std::string> picturesInUserDirs(const std::string& text, const std::string& home);

} // namespace fig::place
