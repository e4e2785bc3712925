#include "WholeFileReading.h"

#include "Failure.h"
#include "FileMessages.h"
#include "Handle.h"
#include "WideNames.h"
#include "WindowsNames.h"

#include <windows.h>

namespace fig {

// Windows' way: opened with CreateFileW by its UTF-16 name and read as bytes, whatever they
// are. (The C library's text mode would stop at the first byte 26 and turn every CR LF into LF,
// which cut the sounds short.) Other programs may read, write or delete the file meanwhile:
// the file is read once, and a program that holds it must not be kept from its work.
std::vector<std::uint8_t> readWholeFile(const std::string& path, std::uint64_t maxBytes, const char* tooLargeMessage)
{
    refuseNulInPath(path);
    const std::optional<std::wstring> wide = widened(path);
    if (!wide)
        throw Failure(aboutFileError(path, kCannotOpen, ERROR_NO_UNICODE_TRANSLATION));
    // "CON.bmp" would open the console, which reads for ever.
    if (const std::string refused = nameWindowsRefuses(path); !refused.empty())
        throw Failure(aboutFile(path, std::string(kCannotOpen) + ": " + refused));
    const std::wstring name = systemPath(*wide);
    if (name.empty())
        throw Failure(aboutFileError(path, kCannotOpen, int(::GetLastError())));

    const Handle file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        // A folder cannot be opened as a file; Windows says only that access is denied.
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw Failure(aboutFile(path, kNotARegularFile));
        throw Failure(aboutFileError(path, kCannotOpen, int(error)));
    }
    // A device or a pipe (through "\\.\" names) is no drawing, and may never end.
    BY_HANDLE_FILE_INFORMATION info {};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw Failure(aboutFile(path, kNotARegularFile));
    if (!::GetFileInformationByHandle(file.get(), &info))
        throw Failure(aboutFileError(path, kCannotRead, int(::GetLastError())));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw Failure(aboutFile(path, kNotARegularFile));
    const std::uint64_t size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes)
        throw Failure(aboutFile(path, tooLargeMessage));

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - got, std::size_t(1) << 30));
        DWORD n = 0;
        if (!::ReadFile(file.get(), bytes.data() + got, chunk, &n, nullptr))
            throw Failure(aboutFileError(path, kCannotRead, int(::GetLastError())));
        if (n == 0)
            break;  // the file shrank while being read: what is there is all there is
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace fig
