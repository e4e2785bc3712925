/*
 * Names the temporary files of saves and clears away those whose writing process is gone. The name
 * carries the process number, so no other record is kept: temporaryName() puts it in,
 * writerOfTemporary() reads it back, and removeEndedTemporaries() asks Windows about that process
 * before deleting. A file whose name does not parse or whose writer may still run is left alone,
 * and no failure is reported to the caller.
 */
#include "TemporaryFiles.h"

#include "Handle.h"

#include <atomic>
#include <chrono>
#include <windows.h>

namespace fig::windows {
namespace {

constexpr std::wstring_view kPrefix = L".figuretas-";
constexpr std::wstring_view kSuffix = L".tmp";

bool allDigits(std::wstring_view s)
{
    // Nineteen digits at most stay below 2^64, so std::stoull in writerOfTemporary() cannot throw
    // for a number too large.
    if (s.empty() || s.size() > 19)
        return false;
    for (wchar_t c : s)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

bool hasEnded(std::uint32_t writer)
{
    if (writer == ::GetCurrentProcessId())
        return false;
    const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, writer));
    if (!process.valid())
        return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process; denied means it runs
    DWORD code = 0;
    // A process that has exited can still be opened while someone holds a handle to it, so its
    // exit code decides. If the code cannot be read, the writer counts as running.
    return ::GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE;
}

std::uint64_t ticksOf(const FILETIME& time)
{
    return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

} // namespace

std::wstring temporaryName()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::wstring(kPrefix) + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L"-" +
           std::to_wstring(ticks % 1000000007u) + std::wstring(kSuffix);
}

std::uint32_t writerOfTemporary(std::wstring_view name)
{
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return 0;
    // The prefix ends in "-" and the suffix has none, so the two cannot overlap and this length
    // cannot go below zero.
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::size_t first = name.find(L'-');
    const std::size_t second = first == std::wstring_view::npos ? first : name.find(L'-', first + 1);
    if (second == std::wstring_view::npos)
        return 0;
    const std::wstring_view pid = name.substr(0, first);
    if (!allDigits(pid) || !allDigits(name.substr(first + 1, second - first - 1)) || !allDigits(name.substr(second + 1)))
        return 0;
    const unsigned long long value = std::stoull(std::wstring(pid));
    return value > 0xFFFFFFFFull ? 0 : std::uint32_t(value);
}

void removeEndedTemporaries(const std::wstring& folder, std::uint64_t now)
{
    const std::wstring pattern = folder + L"\\" + std::wstring(kPrefix) + L"*" + std::wstring(kSuffix);
    WIN32_FIND_DATAW entry {};
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // Links and folders under such a name are not a save's: they stay.
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::uint32_t writer = writerOfTemporary(entry.cFileName);
        // The age is added to the write time rather than subtracted from `now`, because unsigned
        // subtraction would wrap for a file newer than `now`.
        if (writer == 0 || !hasEnded(writer) || ticksOf(entry.ftLastWriteTime) + kYoungTemporary > now)
            continue;
        // A writer that still holds its file open keeps it: DeleteFileW fails with a sharing
        // violation then.
        (void)::DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
}

} // namespace fig::windows
