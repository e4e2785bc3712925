#pragma once

#include <string>

// What the user reads in the error box when a file cannot be read or written, whatever the
// file holds: the texts, in Spanish like the rest of the program, and the form "path: text"
// that puts the file in front of them.

namespace fig {

inline constexpr const char* kCannotOpen = "no se puede abrir";
inline constexpr const char* kCannotRead = "no se puede leer";
inline constexpr const char* kCannotSave = "no se puede guardar";
inline constexpr const char* kNotARegularFile = "no es un archivo normal";
inline constexpr const char* kNulInName = "el nombre contiene un carácter nulo";

// For a save through a symbolic link: "no se puede guardar en <target> (adonde lleva el
// enlace)", naming the file the link leads to, which is the one that could not be replaced.
std::string cannotSaveThroughLink(const std::string& target);
// "el enlace lleva a <target>, que no existe": a link to nothing, which a save does not follow
// to create a file under a name the user never gave.
std::string danglingLink(const std::string& target);

// A path as the user should read it in a message: an embedded NUL character, which the
// system would take for the end of the name, is shown as "\0".
std::string printablePath(const std::string& path);

// "path: text", the form of every message about a file.
std::string aboutFile(const std::string& path, const std::string& text);

// "path: what: the reason" for a failed system call, with errno worded in Spanish.
std::string aboutFileError(const std::string& path, const std::string& what, int error);

// Throws Failure naming the path when it holds a NUL character. Paths are passed to the system
// as C strings, so such a path would silently name another file: the part before the NUL.
void refuseNulInPath(const std::string& path);


// "no se sigue el enlace <link>: es de otro usuario y está en una carpeta en la que otros
// pueden escribir": a link that another user may have planted to turn a save onto another file.
std::string foreignLink(const std::string& link);
// What stood at the path was replaced or moved by someone else while the save ran: the save
// stops rather than replace a file it did not check.
inline constexpr const char* kChangedWhileSaving = "otro programa lo ha cambiado mientras se guardaba";
// Said after the reason when a drawing overwritten in place failed part-way and its old bytes
// could not be put back at once (a copy, where one was kept, puts them back at the next start).
inline constexpr const char* kPartlyOverwritten = "el dibujo anterior puede haber quedado a medias";

} // namespace fig
