/*
 * Carries out the file work of the working folder's preparation through the wide Windows calls. A
 * UTF-8 path is turned into its system form by wide, goes through the other functions in that
 * form, and comes back for showing through placePath. The recursive copy and removal first inspect
 * a name without following it, and choose by what they find between a link, a folder and a file.
 * Nothing is kept between calls; the reason for a failed copy or removal travels in the thread's
 * last error, so it has to be read before another system call replaces it.
 */
#include "WindowsPlaceFiles.h"

#include "files/windows/Handle.h"
#include "files/windows/WideNames.h"

#include <array>
#include <cstring>

namespace fig::place::windows {

namespace {

// Sharing everything lets these opens succeed beside programs that already hold the file for
// writing, and lets others rename or delete it meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool leadsElsewhere(HANDLE handle, DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return false;
    // A tag that cannot be read counts as leading elsewhere, so that copyTree refuses the name and
    // removeTree does not go inside it.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return true;
    return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool isFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

} // namespace

std::wstring wide(const std::string& path)
{
    // "D:" becomes "D:/" here, since Windows reads a bare drive as whatever folder is current on
    // it.
    std::string given = path;
    if (given.size() == 2 && given[1] == ':')
        given += '/';
    const auto widened = fig::widened(given);
    if (!widened || widened->empty())
        return {};
    return systemPath(*widened);
}

std::string placePath(const std::wstring& path)
{
    std::string shown = shownPath(path);
    for (char& c : shown)
        if (c == '\\')
            c = '/';
    // A folder at the top of a drive keeps its slash ("C:/"); every other loses it.
    while (shown.size() > 1 && shown.back() == '/' && !(shown.size() == 3 && shown[1] == ':'))
        shown.pop_back();
    return shown;
}

std::optional<Opened> inspect(const std::wstring& path, bool through)
{
    if (path.empty())
        return std::nullopt;
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    // FILE_FLAG_OPEN_REPARSE_POINT gives the link itself instead of its target.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (through ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    Handle handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
    if (!handle.valid())
        return std::nullopt;
    Opened opened;
    if (!::GetFileInformationByHandle(handle.get(), &opened.info))
        return std::nullopt;
    // An open that went through links describes the target, so it never reports a link.
    opened.link = !through && leadsElsewhere(handle.get(), opened.info.dwFileAttributes);
    return opened;
}

bool takesNewFiles(const std::wstring& folder)
{
    // The folder's read-only attribute means nothing to Windows, and its permissions are read
    // best by asking: a file that is gone as soon as it is closed.
    const std::wstring probe = folder + L"\\.figuretas-escritura-" + std::to_wstring(::GetCurrentProcessId());
    // CREATE_NEW fails on an existing name, so no one's file is overwritten or deleted by the
    // probe; the process number keeps two running programs from colliding.
    Handle handle(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return handle.valid();
}

std::vector<std::wstring> namesIn(const std::wstring& folder)
{
    // The list is empty both for a folder with nothing in it and for one that cannot be searched;
    // canList tells whether the search opens.
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = folder + L"\\*";
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    // The first search call has already filled an entry, so it is taken before the next one is
    // asked for.
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            found.push_back(name);
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return found;
}

bool canList(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = folder + L"\\*";
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    return true;
}

// Stops at the first failure and leaves what was copied so far under the new name; copyWhole
// removes that remainder.
bool copyTree(const std::wstring& from, const std::wstring& to)
{
    const auto source = inspect(from, false);
    if (!source)
        return false;
    if (source->link) {
        // A link's copy would lead elsewhere from its new place, or need a privilege.
        ::SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    if (isFolder(source->info.dwFileAttributes)) {
        // The source serves as template for the new folder's attributes, and the call fails when
        // the new name exists, so two trees are never merged.
        if (!::CreateDirectoryExW(from.c_str(), to.c_str(), nullptr))
            return false;
        for (const std::wstring& name : namesIn(from))
            if (!copyTree(from + L"\\" + name, to + L"\\" + name))
                return false;
        return true;
    }
    // CopyFileExW keeps the attributes, the times and the alternate streams; the copy is then
    // written through before its name counts.
    if (!::CopyFileExW(from.c_str(), to.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS))
        return false;
    // The copy inherits the read-only attribute, which would refuse the open for writing that
    // FlushFileBuffers needs. It is lifted for the flush and put back afterwards.
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesW(to.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    Handle copy(::CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    const bool flushed = copy.valid() && ::FlushFileBuffers(copy.get());
    // Kept now because closing the handle and restoring the attributes may replace the code that
    // the caller reads.
    const DWORD error = ::GetLastError();
    copy.close();
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesW(to.c_str(), attributes);
    ::SetLastError(error);
    return flushed;
}

bool removeTree(const std::wstring& path)
{
    const auto found = inspect(path, false);
    // A name that is already gone counts as removed, so callers can clear a leftover without first
    // checking for it.
    if (!found) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    const DWORD attributes = found->info.dwFileAttributes;
    // A read-only file or link is removed as on Linux, where only the folder's rights count.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!isFolder(attributes))
        return ::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
    // Has to come before the listing below: removing the link's own folder entry leaves the
    // target's contents alone.
    if (found->link)
        return ::RemoveDirectoryW(path.c_str());
    if (isVolumeTop(path)) {
        ::SetLastError(ERROR_BUSY);
        return false;
    }
    // One failure does not stop the rest. If the second of three names fails, the third is still
    // removed, the folder stays, and the second's code is reported; with several failures the last
    // one wins.
    DWORD reason = 0;
    for (const std::wstring& name : namesIn(path))
        if (!removeTree(path + L"\\" + name))
            reason = ::GetLastError();
    if (reason != 0) {
        ::SetLastError(reason);
        return false;
    }
    return ::RemoveDirectoryW(path.c_str());
}

// The limit is inclusive and checked after each piece: with a limit of 10, a file of 10 bytes is
// returned and one of 11 gives nothing, as does a failed read.
std::optional<std::string> readSmallFile(const std::wstring& path, std::size_t limit)
{
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid())
        return std::nullopt;
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer.data(), DWORD(buffer.size()), &got, nullptr))
            return std::nullopt;
        if (got == 0)
            return text;
        text.append(buffer.data(), got);
        if (text.size() > limit)
            return std::nullopt;
    }
}

// Tells whether the whole of part equals the beginning of whole. An empty part matches any file
// that opens, and a part longer than whole does not match.
bool sameStart(const std::wstring& part, const std::wstring& whole)
{
    Handle a(::CreateFileW(part.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    Handle b(::CreateFileW(whole.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!a.valid() || !b.valid())
        return false;
    std::array<char, 64 * 1024> first{};
    std::array<char, 64 * 1024> second{};
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(a.get(), first.data(), DWORD(first.size()), &got, nullptr))
            return false;
        if (got == 0)
            return true;
        DWORD have = 0;
        // A read may give fewer bytes than asked, so the second buffer is filled up to the first's
        // count before comparing. For a part of 102400 bytes the rounds compare 65536 and then
        // 36864. A read of zero means whole ended first.
        while (have < got) {
            DWORD more = 0;
            if (!::ReadFile(b.get(), second.data() + have, got - have, &more, nullptr) || more == 0)
                return false;
            have += more;
        }
        if (std::memcmp(first.data(), second.data(), got) != 0)
            return false;
    }
}

std::wstring volumeOf(const std::wstring& path)
{
    // Two more characters leave room for a closing backslash and the terminating null: "C:" needs
    // four for "C:\".
    std::wstring top(path.size() + 2, L'\0');
    if (!::GetVolumePathNameW(path.c_str(), top.data(), DWORD(top.size())))
        return {};
    // Without this cut the unused nulls would count as part of the string, and back() would not
    // find the backslash.
    top.resize(std::wcslen(top.c_str()));
    return top;
}

bool isVolumeTop(const std::wstring& path)
{
    const std::wstring top = volumeOf(path);
    if (top.empty())
        return false;
    // Both sides get a closing backslash, so "D:" matches the top "D:\", while "D:\Datos" on that
    // drive does not.
    std::wstring given = path;
    if (given.back() != L'\\')
        given += L'\\';
    std::wstring shownTop = top;
    if (shownTop.back() != L'\\')
        shownTop += L'\\';
    // The volume's top may come back with or without the long prefix.
    auto plain = [](const std::wstring& p) { return systemPath(p); };
    // The comparison ignores case and does not depend on the user's language.
    return ::CompareStringOrdinal(plain(given).c_str(), -1, plain(shownTop).c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace fig::place::windows
