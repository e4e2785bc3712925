#include "FileReplacing.h"

#include "Failure.h"
#include "FileMessages.h"
#include "Handle.h"
#include "TemporaryFiles.h"
#include "WideNames.h"
#include "WindowsErrors.h"
#include "WindowsNames.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <windows.h>

// Windows' way of replacing a drawing. The new bytes go to a temporary file beside the drawing,
// created hidden and marked for deletion while it is written, so that a save killed half-way
// leaves nothing: the system deletes the file when it closes the handle of a process that is
// gone. Once the file is whole (and flushed, for a durable save) it is unmarked, closed and put
// in the drawing's place by ReplaceFileW, which on Windows keeps the replaced file's ACL, owner,
// alternate streams and identity, or, for a new drawing, given its name by MoveFileExW, which
// refuses a name that another program took meanwhile. Between the close and the replacement a
// kill can leave the temporary behind; the sweep of a later save removes it (TemporaryFiles.h).
//
// A drawing that another program holds open without letting others delete it (a viewer, a
// word processor) cannot be replaced; that is found out before anything is written, by opening
// it as the replacement will, and the save fails with the old drawing whole.
namespace fig {
namespace {

std::atomic<void (*)()> pauseBeforeReplacing{nullptr};

void pause()
{
    if (void (*hook)() = pauseBeforeReplacing.load())
        hook();
}

// What a new drawing keeps of the one it replaces, besides what ReplaceFileW keeps itself (and
// what a file system without it loses): whether it is hidden, a system file or kept out of the
// search index. Read-only files are not replaced at all. The archive mark is set whatever the
// old file had, as any write sets it, so that the next backup takes the new drawing.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Windows keeps at most this many UTF-16 units in one name.
constexpr std::size_t kLongestName = 255;

// Names tried for a temporary before giving up: another file may hold the name just made.
constexpr int kNameAttempts = 100;

struct Identity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

Identity identityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// What stood at the drawing's name when the save looked.
struct Target {
    std::wstring name;    // the drawing, as a system path (WideNames.h)
    std::wstring folder;  // the folder that holds it, where its temporary must be
    bool exists = false;
    DWORD attributes = 0;
    FILETIME created {};
    Identity identity;
};

// One save: the path the user gave, which every message names.
struct Save {
    const std::string& path;
    Durability durability;
    std::span<const std::uint8_t> bytes;

    [[noreturn]] void fail(DWORD error) const { throw Failure(aboutFileError(path, kCannotSave, int(error))); }
    [[noreturn]] void fail(const std::string& reason) const
    {
        throw Failure(aboutFile(path, std::string(kCannotSave) + ": " + reason));
    }
    [[noreturn]] void failNow() const { fail(::GetLastError()); }
};

bool isSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

Handle openForLooking(const std::wstring& name)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too, so that it can be told apart.
    return Handle(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// A folder on the way is missing, or is a file: the nearest name that exists tells which.
[[noreturn]] void failOnTheWay(const Save& save, const std::wstring& name)
{
    std::wstring above = name;
    for (;;) {
        const std::size_t slash = above.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash < 4)
            save.fail(ERROR_PATH_NOT_FOUND);
        above.resize(slash);
        const DWORD attributes = ::GetFileAttributesW(above.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            save.fail((attributes & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_PATH_NOT_FOUND : ERROR_DIRECTORY);
    }
}

Target findTarget(const Save& save)
{
    const std::optional<std::wstring> wide = widened(save.path);
    if (!wide)
        save.fail(ERROR_NO_UNICODE_TRANSLATION);
    if (const std::string refused = nameWindowsRefuses(save.path); !refused.empty())
        save.fail(refused);
    if (wide->empty())
        save.fail(ERROR_FILE_NOT_FOUND);
    if (isSeparator(wide->back()))
        save.fail(kErrorDirectoryNotSupported);  // the path names a folder

    Target target;
    target.name = systemPath(*wide);
    if (target.name.empty())
        save.failNow();
    for (std::size_t start = 0; start < target.name.size();) {
        const std::size_t end = std::min(target.name.find(L'\\', start), target.name.size());
        if (end - start > kLongestName)
            save.fail(ERROR_FILENAME_EXCED_RANGE);
        start = end + 1;
    }
    target.folder = target.name.substr(0, target.name.find_last_of(L'\\'));

    const Handle found = openForLooking(target.name);
    if (!found.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return target;  // a new drawing
        if (error == ERROR_PATH_NOT_FOUND)
            failOnTheWay(save, target.name);
        save.fail(error);
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (::GetFileType(found.get()) != FILE_TYPE_DISK)
        save.fail(kNotARegularFile);
    if (!::GetFileInformationByHandle(found.get(), &info))
        save.failNow();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        save.fail(kErrorDirectoryNotSupported);
    target.exists = true;
    target.attributes = info.dwFileAttributes;
    target.created = info.ftCreationTime;
    target.identity = identityOf(info);
    return target;
}

// The file at the target's name now: nothing, or the file with this identity.
std::optional<Identity> identityNow(const Save& save, const Target& target)
{
    const Handle found = openForLooking(target.name);
    if (!found.valid()) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        save.failNow();
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(found.get(), &info))
        save.failNow();
    return identityOf(info);
}

// The drawing to be replaced must be one the saver may write, as on Linux (a file the user has
// made read-only is refused, although the folder would let it be replaced), and no other
// program may hold it open in a way that keeps it from being replaced: it is opened here as
// ReplaceFileW opens it, for reading, writing and deleting.
void checkReplaceable(const Save& save, const Target& target)
{
    if (target.attributes & FILE_ATTRIBUTE_READONLY)
        save.fail(ERROR_ACCESS_DENIED);
    const Handle old(::CreateFileW(target.name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!old.valid())
        save.failNow();
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(old.get(), &info))
        save.failNow();
    if (identityOf(info) != target.identity)
        save.fail(kChangedWhileSaving);
}

bool markForDeletion(HANDLE file, bool deleted)
{
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// The new file beside the drawing, open for writing and marked for deletion, or closed once it
// is whole; it goes when this goes unless it has been put in the drawing's place.
class Temporary {
public:
    Temporary(const Save& save, const Target& target)
    {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            name_ = target.folder + L"\\" + windows::temporaryName();
            // Others may read it, never delete it: a sweep by another save cannot take it for
            // a leftover while it is being written.
            file_ = Handle(::CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
            if (file_.valid())
                break;
            const DWORD error = ::GetLastError();
            name_.clear();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                save.fail(error);
        }
        if (!file_.valid())
            save.fail(ERROR_FILE_EXISTS);
        // A file system that cannot mark it leaves it to the sweep.
        marked_ = markForDeletion(file_.get(), true);
    }
    ~Temporary()
    {
        const bool deletedOnClose = file_.valid() && marked_;
        file_.close();
        if (!name_.empty() && !deletedOnClose)
            ::DeleteFileW(name_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    HANDLE file() const { return file_.get(); }
    const std::wstring& name() const { return name_; }

    // Unmarks and closes the whole file, reporting any failure the system kept for the close
    // (a network share may report a failed write only then).
    void finish(const Save& save)
    {
        if (marked_ && !markForDeletion(file_.get(), false))
            save.failNow();
        marked_ = false;
        if (!file_.close())
            save.failNow();
    }
    void putInPlace() { name_.clear(); }

private:
    std::wstring name_;
    Handle file_;
    bool marked_ = false;
};

// The new file gets the old one's attributes and creation time now, before any byte, so that
// they reach the disk with the bytes; a new drawing is an ordinary file, no longer hidden.
void giveAttributes(const Save& save, const Target& target, HANDLE file)
{
    FILE_BASIC_INFO basic {};
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    if (target.exists) {
        basic.FileAttributes |= target.attributes & kKeptAttributes;
        basic.CreationTime.LowPart = target.created.dwLowDateTime;
        basic.CreationTime.HighPart = LONG(target.created.dwHighDateTime);
    }
    if (!::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic))
        save.failNow();
}

void writeWhole(const Save& save, HANDLE file)
{
    std::size_t done = 0;
    while (done < save.bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(save.bytes.size() - done, std::size_t(1) << 30));
        DWORD written = 0;
        if (!::WriteFile(file, save.bytes.data() + done, chunk, &written, nullptr))
            save.failNow();
        if (written == 0)
            save.fail(ERROR_HANDLE_DISK_FULL);  // no progress: a full disk rather than a loop for ever
        done += written;
    }
}

std::uint64_t lastWriteOf(HANDLE file)
{
    FILETIME written {};
    if (!::GetFileTime(file, nullptr, nullptr, &written))
        return 0;
    return (std::uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

// Whether this is the first save of the undo snapshot into this folder in this run.
bool firstScratchSaveIn(const std::wstring& folder)
{
    static std::mutex mutex;
    static std::set<std::wstring> cleared;
    std::wstring key = folder;
    ::CharLowerBuffW(key.data(), DWORD(key.size()));
    std::lock_guard lock(mutex);
    return cleared.insert(key).second;
}

// A drawing's save clears the folder of what ended saves left every time; the undo snapshot,
// saved at every stroke, only at the first one of the run.
void sweep(const Save& save, const Target& target, HANDLE file)
{
    if (save.durability == Durability::Durable || firstScratchSaveIn(target.folder))
        if (const std::uint64_t now = lastWriteOf(file); now != 0)
            windows::removeEndedTemporaries(target.folder, now);
}

// File systems that cannot replace a file keeping the old one's metadata (some network shares)
// say so in one of these ways; there a plain rename over the drawing does, with the attributes
// the new file was given.
bool cannotReplaceKeeping(DWORD error)
{
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

// A virus scanner or a search indexer opens a file just closed for an instant, and Windows then
// refuses to rename or replace it. Such a refusal is tried again a few times, for at most a
// fifth of a second in all; a program that keeps the drawing open is still refused.
bool isMomentary(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

template <typename Step>
bool withRetries(Step step)
{
    for (int attempt = 0;; ++attempt) {
        if (step())
            return true;
        const DWORD error = ::GetLastError();
        if (attempt == 9 || !isMomentary(error))
            return false;
        ::Sleep(20);
    }
}

void putInPlace(const Save& save, const Target& target, Temporary& file)
{
    const DWORD writeThrough = save.durability == Durability::Durable ? MOVEFILE_WRITE_THROUGH : 0;
    if (!target.exists) {
        if (!withRetries([&] { return ::MoveFileExW(file.name().c_str(), target.name.c_str(), writeThrough); })) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                save.fail(kChangedWhileSaving);
            save.fail(error);
        }
        file.putInPlace();
        return;
    }
    if (!withRetries([&] { return ::ReplaceFileW(target.name.c_str(), file.name().c_str(), nullptr, 0, nullptr, nullptr); })) {
        const DWORD error = ::GetLastError();
        if (!cannotReplaceKeeping(error))
            save.fail(error);
        if (!::MoveFileExW(file.name().c_str(), target.name.c_str(), MOVEFILE_REPLACE_EXISTING | writeThrough))
            save.failNow();
    }
    file.putInPlace();
}

} // namespace

void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability)
{
    refuseNulInPath(path);
    const Save save{path, durability, bytes};
    const Target target = findTarget(save);
    if (target.exists)
        checkReplaceable(save, target);

    Temporary file(save, target);
    giveAttributes(save, target, file.file());
    writeWhole(save, file.file());
    if (durability == Durability::Durable && !::FlushFileBuffers(file.file()))
        save.failNow();
    sweep(save, target, file.file());

    pause();
    const std::optional<Identity> now = identityNow(save, target);
    if (now.has_value() != target.exists || (now && *now != target.identity))
        save.fail(kChangedWhileSaving);
    file.finish(save);
    putInPlace(save, target, file);
}

// Every temporary on Windows has a name from the start: there is nothing else to choose.
void useNamedTemporariesOnly(bool) {}

void setPauseBeforeReplacing(void (*pause)())
{
    pauseBeforeReplacing = pause;
}

} // namespace fig
