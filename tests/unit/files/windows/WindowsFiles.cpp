/*
 * Reads, writes, lists and removes files for the tests by calling Win32's wide functions directly.
 * A UTF-8 path goes through wide() and longPath() before it reaches Windows, and names found on
 * disk come back through utf8(). Failures to read, create or change something mostly throw
 * std::runtime_error, while attributesOf, listedNames and HeldOpen report them through their
 * values. The two tree walks list a folder, look at each entry's attributes and call themselves
 * for subfolders.
 */
#include "WindowsFiles.h"

#include <algorithm>
#include <stdexcept>

namespace fig::test::windows {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // The first call only measures. With the length passed explicitly no terminator is counted, so
    // n is exactly the number of UTF-16 units: "ñ.bmp" is 6 bytes and gives 5.
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail here instead of turning into replacement
    // characters.
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0)
        throw std::runtime_error("not UTF-8: " + utf8);
    std::wstring out(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& wide)
{
    // An empty string has to return early, because both conversion functions treat a length of 0
    // as an error.
    if (wide.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring longPath(const std::string& path)
{
    std::wstring given = wide(path);
    // A path that already has the prefix is passed on untouched.
    if (given.starts_with(L"\\\\?\\"))
        return given;
    // The "\\?\" prefix turns off Windows' own path parsing, so relative parts and "/" must be
    // resolved before it is added. From C:\t, "clase/a.bmp" becomes \\?\C:\t\clase\a.bmp.
    std::wstring full(32768, L'\0');
    const DWORD n = ::GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
    // On success n leaves out the terminator and so is below the buffer size; a larger value is
    // the size that would have been needed.
    if (n == 0 || n >= full.size())
        throw std::runtime_error("no full path for " + path);
    full.resize(n);
    return L"\\\\?\\" + full;
}

std::vector<std::uint8_t> bytesOf(const std::string& path)
{
    // Sharing everything lets this open a file that another handle still has open, as long as that
    // handle's own sharing mode allows reading.
    const HANDLE file = ::CreateFileW(longPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path + " (error " + std::to_string(::GetLastError()) + ")");
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[65536];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with n at 0, which ends the loop.
    while (::ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        out.insert(out.end(), buffer, buffer + n);
    ::CloseHandle(file);
    return out;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // CREATE_ALWAYS empties a file that already exists, so old bytes never remain behind shorter
    // new ones.
    const HANDLE file = ::CreateFileW(longPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + path + " (error " + std::to_string(::GetLastError()) + ")");
    DWORD written = 0;
    // An empty vector skips WriteFile and leaves a file of zero bytes. The result is kept until
    // the handle is closed, so that the throw below does not leak it.
    const bool ok = bytes.empty() || (::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size());
    ::CloseHandle(file);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

DWORD attributesOf(const std::string& path)
{
    // A failure comes back as INVALID_FILE_ATTRIBUTES, which callers must test before they look at
    // single bits.
    return ::GetFileAttributesW(longPath(path).c_str());
}

void setAttributes(const std::string& path, DWORD attributes)
{
    if (!::SetFileAttributesW(longPath(path).c_str(), attributes))
        throw std::runtime_error("cannot set the attributes of " + path);
}

FILETIME creationOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!::GetFileAttributesExW(longPath(path).c_str(), GetFileExInfoStandard, &data))
        throw std::runtime_error("cannot look at " + path);
    return data.ftCreationTime;
}

void makeFolder(const std::string& path)
{
    // Makes one level only: the parent must exist, and a folder that is already there is an error.
    if (!::CreateDirectoryW(longPath(path).c_str(), nullptr))
        throw std::runtime_error("cannot make the folder " + path + " (error " + std::to_string(::GetLastError()) + ")");
}

std::vector<std::string> listedNames(const std::string& folder)
{
    std::vector<std::string> out;
    WIN32_FIND_DATAW entry {};
    const HANDLE search = ::FindFirstFileW((longPath(folder) + L"\\*").c_str(), &entry);
    // A folder that cannot be searched gives the same empty list as one with nothing in it.
    if (search == INVALID_HANDLE_VALUE)
        return out;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            out.push_back(utf8(name));
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    // The order FindNextFileW gives depends on the file system, so sorting by bytes lets tests
    // compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

// A failed open does not throw here; the handle stays INVALID_HANDLE_VALUE and held() returns
// false, so a test should check that first.
HeldOpen::HeldOpen(const std::string& path, DWORD access, DWORD share)
    : handle_(::CreateFileW(longPath(path).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr))
{
}

HeldOpen::~HeldOpen()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle_);
}

void removeTree(const std::string& folder)
{
    // The names are collected and the search closed before anything is deleted, and subfolders go
    // first because RemoveDirectoryW takes only an empty folder.
    for (const std::string& name : listedNames(folder)) {
        const std::string path = folder + "\\" + name;
        const DWORD attributes = attributesOf(path);
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be
        // ruled out before that bit is tested.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            removeTree(path);
        } else {
            ::SetFileAttributesW(longPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(longPath(path).c_str());
        }
    }
    ::RemoveDirectoryW(longPath(folder).c_str());
}

void clearReadOnly(const std::string& folder)
{
    for (const std::string& name : listedNames(folder)) {
        const std::string path = folder + "\\" + name;
        const DWORD attributes = attributesOf(path);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        // Folders are entered but keep their own attributes. For files only the one bit goes:
        // read-only plus archive, 0x21, becomes 0x20.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            clearReadOnly(path);
        else if (attributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(longPath(path).c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    }
}

} // namespace fig::test::windows
