#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The wide file calls the working folder's preparation makes on Windows, on paths as the
// preparation writes them: UTF-8, "/" between names.
namespace fig::place::windows {

// The path as the wide calls take it (long, absolute, "\" between names), or empty when it is
// no UTF-8 or cannot be made absolute. A bare drive ("C:") is its top folder, never the
// drive's current folder.
std::wstring wide(const std::string& path);
// A path from Windows as the preparation writes it.
std::string placePath(const std::wstring& path);

// What the handle of an open name tells.
struct Opened {
    BY_HANDLE_FILE_INFORMATION info{};
    // A symbolic link or a junction: a reparse point that leads elsewhere. OneDrive's files and
    // folders that are not on the disk yet are reparse points too, and count as what they are.
    bool link = false;
};
// Opens the name for its attributes alone, through links or not.
std::optional<Opened> inspect(const std::wstring& path, bool through);

// Whether a new file can be made in the folder: made and gone at once.
bool takesNewFiles(const std::wstring& folder);

std::vector<std::wstring> namesIn(const std::wstring& folder);
// Whether the folder's names can be read.
bool canList(const std::wstring& folder);

// Copies a file or a folder with all it holds to the new name `to`, each file written through
// to the disk; false with GetLastError's code set.
bool copyTree(const std::wstring& from, const std::wstring& to);
// Removes a file, a link (never what it leads to) or a folder with all it holds, never entering
// a volume mounted inside it; false with GetLastError's code set.
bool removeTree(const std::wstring& path);

std::optional<std::string> readSmallFile(const std::wstring& path, std::size_t limit);
bool sameStart(const std::wstring& part, const std::wstring& whole);

// Whether the path is the top of a volume: a drive, or a volume mounted on a folder.
bool isVolumeTop(const std::wstring& path);
// The top of the volume the path lies on, or empty.
std::wstring volumeOf(const std::wstring& path);

} // namespace fig::place::windows
