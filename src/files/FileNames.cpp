/*
 * Words file errors as "path: text" and throws one for a path with an embedded NUL, which
 * printablePath makes visible.
 */
#include "FileNames.h"

#include "BitmapMessages.h"
#include "Failure.h"

#include <cstring>

namespace fig {

std::string printablePath(const std::string& path)
{
    std::string shown;
    shown.reserve(path.size());
    for (char c : path) {
        if (c == '\0')
            shown += "\\0";
        else
            shown += c;
    }
    return shown;
}

std::string aboutFile(const std::string& path, const std::string& text)
{
    return printablePath(path) + ": " + text;
}

std::string aboutFileError(const std::string& path, const char* what, int error)
{
    // The text from strerror is copied into the result at once, since a later call may overwrite
    // its buffer.
    return aboutFile(path, std::string(what) + ": " + std::strerror(error));
}

void refuseNulInPath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        throw Failure(aboutFile(path, kNulInName));
}

} // namespace fig
