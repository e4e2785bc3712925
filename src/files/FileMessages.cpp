/*
 * Builds the Spanish messages for file errors: paths and link targets pass through printablePath,
 * aboutFile puts the path in front, and refuseNulInPath throws the result as a Failure.
 */
#include "FileMessages.h"

#include "Failure.h"
#include "SystemReasons.h"

namespace fig {

std::string printablePath(const std::string& path)
{
    std::string shown;
    shown.reserve(path.size());
    for (char c : path) {
        // The loop covers the string's full length, so a, NUL, b comes out as the four characters
        // a\0b.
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

std::string aboutFileError(const std::string& path, const std::string& what, int error)
{
    return aboutFile(path, what + ": " + systemReason(error));
}

std::string cannotSaveThroughLink(const std::string& target)
{
    // kCannotSave is a C string, and + cannot join two of those, hence the conversion.
    return std::string(kCannotSave) + " en " + printablePath(target) + " (adonde lleva el enlace)";
}

std::string danglingLink(const std::string& target)
{
    return "el enlace lleva a " + printablePath(target) + ", que no existe";
}

void refuseNulInPath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        throw Failure(aboutFile(path, kNulInName));
}

std::string foreignLink(const std::string& link)
{
    return "no se sigue el enlace " + printablePath(link) +
           ": es de otro usuario y está en una carpeta en la que otros pueden escribir";
}

} // namespace fig
