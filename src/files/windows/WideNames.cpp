/*
 * Converts names between the program's UTF-8 and Windows' UTF-16, and paths between the form the
 * user reads and the prefixed form the system takes. widened() comes before systemPath() on the
 * way in, and shownPath() undoes the prefix on the way out.
 */
#include "WideNames.h"

#include <windows.h>

namespace fig {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

} // namespace

std::optional<std::wstring> widened(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    // The first call only measures. The size is passed explicitly, so no terminator is counted; a
    // size of zero is an error to Windows, hence the empty case above.
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(std::size_t(length), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), length) != length)
        return std::nullopt;
    return wide;
}

std::string narrowed(const std::wstring& utf16)
{
    if (utf16.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(std::size_t(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring systemPath(const std::wstring& path)
{
    if (path.starts_with(kLongPrefix) || path.starts_with(kDevicePrefix)) {
        // Already past Windows' tidying: only the separators are made Windows' own.
        std::wstring given = path;
        for (wchar_t& c : given)
            if (c == L'/')
                c = L'\\';
        return given;
    }
    // GetFullPathNameW makes the path absolute against the working folder, turns "/" into "\"
    // and resolves "." and "..", for paths of any length.
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD needed = ::GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (needed == 0)
            return {};
        // On success the result excludes the terminator; when the buffer is too small it includes
        // it. A full path of 300 characters first gives 301, then 300 in the enlarged buffer.
        if (needed < full.size()) {
            full.resize(needed);
            break;
        }
        full.resize(needed);
    }
    // A share's two leading backslashes give way to the prefix: "\\servidor\clase" becomes
    // "\\?\UNC\servidor\clase".
    if (full.starts_with(L"\\\\"))
        return std::wstring(kLongUncPrefix) + full.substr(2);
    return std::wstring(kLongPrefix) + full;
}

std::string shownPath(const std::wstring& path)
{
    // Tested first, because the network prefix also begins with kLongPrefix.
    if (path.starts_with(kLongUncPrefix))
        return narrowed(L"\\\\" + path.substr(kLongUncPrefix.size()));
    if (path.starts_with(kLongPrefix))
        return narrowed(path.substr(kLongPrefix.size()));
    return narrowed(path);
}

} // namespace fig
