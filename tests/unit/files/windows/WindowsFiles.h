#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// What the Windows tests look at on disk, through Windows' own wide calls and never through
// the code under test: a file's bytes and attributes under its UTF-16 name, the names a folder
// holds as FindFirstFileW lists them, and a file held open by "another program".
namespace fig::test::windows {

std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& wide);
// `path` with the "\\?\" prefix, made absolute, so that long paths can be checked too.
std::wstring longPath(const std::string& path);

std::vector<std::uint8_t> bytesOf(const std::string& path);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
DWORD attributesOf(const std::string& path);
void setAttributes(const std::string& path, DWORD attributes);
FILETIME creationOf(const std::string& path);
void makeFolder(const std::string& path);

// The names in a folder, as UTF-8, sorted, from FindFirstFileW's UTF-16 names.
std::vector<std::string> listedNames(const std::string& folder);

// A file opened by another program, with that program's sharing mode, until this goes.
class HeldOpen {
public:
    HeldOpen(const std::string& path, DWORD access, DWORD share);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Removes a folder and all it holds, however long the paths inside it.
void removeTree(const std::string& folder);

// Clears the read-only marks in a test's folder so that the folder can be removed.
void clearReadOnly(const std::string& folder);

} // namespace fig::test::windows
