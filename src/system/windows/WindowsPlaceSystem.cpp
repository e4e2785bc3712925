#include "WindowsPlaceSystem.h"

#include "WindowsPlaceFiles.h"

#include "files/SystemReasons.h"
#include "files/windows/Handle.h"
#include "files/windows/WideNames.h"

#include "place/PlacePaths.h"

#include <windows.h>

#include <aclapi.h>
#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace fig::place {

namespace {

using windows::wide;

// The name a copy or a new link is made under until it is whole.
constexpr const char* kPartialName = ".figuretas-parcial";
// How long a second start waits for the first to prepare the folder.
constexpr auto kPreparationWait = std::chrono::seconds(120);

Done failed(DWORD error)
{
    const bool taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    return {taken ? Done::Status::Taken : Done::Status::Failed, systemReason(int(error))};
}
Done failedNow() { return failed(::GetLastError()); }
// A path that is no UTF-8 or cannot be made absolute reaches no call.
Done badPath() { return failed(ERROR_INVALID_NAME); }

std::optional<std::string> knownFolder(REFKNOWNFOLDERID id)
{
    // Not verified: a Pictures folder redirected to a share that is away for now still names
    // where the drawings belong, and the preparation says that it cannot be used.
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::string> found;
    if (SUCCEEDED(result) && path != nullptr && *path != L'\0')
        found = windows::placePath(path);
    ::CoTaskMemFree(path);
    return found;
}

Found described(const std::wstring& path, const windows::Opened& opened)
{
    Found found;
    const DWORD attributes = opened.info.dwFileAttributes;
    if (opened.link)
        found.kind = Kind::Link;
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        found.kind = Kind::Folder;
    else if (attributes & FILE_ATTRIBUTE_DEVICE)
        found.kind = Kind::Other;
    else
        found.kind = Kind::File;
    found.device = opened.info.dwVolumeSerialNumber;
    found.node = (std::uint64_t(opened.info.nFileIndexHigh) << 32) | opened.info.nFileIndexLow;
    found.size = (std::uint64_t(opened.info.nFileSizeHigh) << 32) | opened.info.nFileSizeLow;
    found.links = opened.info.nNumberOfLinks;
    if (found.kind == Kind::Folder) {
        found.readable = windows::canList(path);
        found.writable = windows::takesNewFiles(path);
    } else if (found.kind == Kind::File) {
        found.readable = true;
        found.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    }
    return found;
}

// The user this program runs as.
std::vector<unsigned char> userSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool got = size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    if (!got)
        return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    return std::vector<unsigned char>(static_cast<unsigned char*>(sid),
                                      static_cast<unsigned char*>(sid) + ::GetLengthSid(sid));
}

// The system's own owners: the administrators, the system itself and the installer's service.
bool isSystemSid(PSID sid)
{
    for (const WELL_KNOWN_SID_TYPE type : {WinBuiltinAdministratorsSid, WinLocalSystemSid})
        if (::IsWellKnownSid(sid, type))
            return true;
    LPWSTR text = nullptr;
    bool trusted = false;
    if (::ConvertSidToStringSidW(sid, &text)) {
        trusted = std::wcscmp(text, L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464") == 0;
        ::LocalFree(text);
    }
    return trusted;
}

class LockHold final : public Hold {
public:
    explicit LockHold(Handle file) : file_(std::move(file)) {}

private:
    // Windows lets the lock go with the handle, however the program ends.
    Handle file_;
};

} // namespace

std::string WindowsPlaceSystem::programFolder()
{
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), DWORD(program.size()));
        if (length == 0)
            return {};
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);
    }
    return parentOf(windows::placePath(program));
}

std::string WindowsPlaceSystem::installedBases() { return joinPath(programFolder(), "bases"); }

std::optional<std::string> WindowsPlaceSystem::dataHome() { return knownFolder(FOLDERID_LocalAppData); }

std::optional<std::string> WindowsPlaceSystem::picturesFolder()
{
    if (auto pictures = knownFolder(FOLDERID_Pictures))
        return pictures;
    return knownFolder(FOLDERID_Profile);
}

std::optional<std::string> WindowsPlaceSystem::portableFolder(std::string& refused)
{
    refused.clear();
    const std::string own = programFolder();
    if (own.empty() || look(joinPath(own, kPortableMarker)).kind != Kind::File)
        return std::nullopt;
    // The undo snapshot is written in bases\ and the drawings in Dibujos\, which is made when
    // missing: the folder and bases\ must both take new files.
    for (const std::string& folder : {own, joinPath(own, "bases")})
        if (!windows::takesNewFiles(wide(folder))) {
            refused = "esta copia portátil no puede guardar en su carpeta " + folder;
            return std::nullopt;
        }
    return own;
}

Found WindowsPlaceSystem::look(const std::string& path)
{
    const std::wstring name = wide(path);
    const auto opened = windows::inspect(name, false);
    return opened ? described(name, *opened) : Found{};
}

Found WindowsPlaceSystem::lookThrough(const std::string& path)
{
    const std::wstring name = wide(path);
    const auto opened = windows::inspect(name, true);
    return opened ? described(name, *opened) : Found{};
}

std::vector<std::string> WindowsPlaceSystem::names(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::wstring& name : windows::namesIn(wide(folder)))
        found.push_back(narrowed(name));
    return found;
}

// Where a link leads is not needed here: the drawings move by renames, which take a link as it
// is, and no link is made by the preparation on Windows.
std::optional<std::string> WindowsPlaceSystem::linkTarget(const std::string&) { return std::nullopt; }

std::optional<std::string> WindowsPlaceSystem::realPath(const std::string& path)
{
    Handle handle(::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid())
        return std::nullopt;
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), resolved.data(), DWORD(resolved.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < resolved.size()) {
            resolved.resize(length);
            break;
        }
        resolved.resize(length + 1);
    }
    return windows::placePath(resolved);
}

bool WindowsPlaceSystem::isMountPoint(const std::string& path) { return windows::isVolumeTop(wide(path)); }

std::string WindowsPlaceSystem::mountOf(const std::string& path)
{
    const std::wstring top = windows::volumeOf(wide(path));
    return top.empty() ? std::string() : windows::placePath(top);
}

Owner WindowsPlaceSystem::ownerOf(const std::string& path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = wide(path);
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                nullptr, &descriptor) != ERROR_SUCCESS)
        return Owner::Other;
    Owner found = Owner::Other;
    const auto user = userSid();
    if (owner == nullptr)
        // A disk that keeps no owners (a FAT memory stick) is anyone's who can write on it.
        found = Owner::User;
    else if (!user.empty() && ::EqualSid(owner, const_cast<unsigned char*>(user.data())))
        found = Owner::User;
    else if (isSystemSid(owner))
        found = Owner::System;
    ::LocalFree(descriptor);
    return found;
}

bool WindowsPlaceSystem::startsAlike(const std::string& part, const std::string& whole)
{
    return windows::sameStart(wide(part), wide(whole));
}

std::optional<std::string> WindowsPlaceSystem::readNote(const std::string& path)
{
    return windows::readSmallFile(wide(path), 1024 * 1024);
}

Done WindowsPlaceSystem::makeFolder(const std::string& path)
{
    const std::wstring name = wide(path);
    if (name.empty())
        return badPath();
    if (!::CreateDirectoryW(name.c_str(), nullptr))
        return failedNow();
    return {};
}

Done WindowsPlaceSystem::copyWhole(const std::string& from, const std::string& folder, const std::string& name,
                                   bool over, const char* stepName)
{
    const std::wstring partial = wide(joinPath(folder, kPartialName));
    const std::wstring source = wide(from);
    const std::wstring destination = wide(joinPath(folder, name));
    if (partial.empty() || source.empty() || destination.empty())
        return badPath();
    (void)windows::removeTree(partial);
    if (!windows::copyTree(source, partial)) {
        const DWORD error = ::GetLastError();
        (void)windows::removeTree(partial);
        return {Done::Status::Failed, systemReason(int(error))};
    }
    step(stepName);
    // The rename is written through before MoveFileExW returns, so the original may go next.
    const DWORD how = MOVEFILE_WRITE_THROUGH | (over ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(partial.c_str(), destination.c_str(), how)) {
        const DWORD error = ::GetLastError();
        (void)windows::removeTree(partial);
        return failed(error);
    }
    return {};
}

Done WindowsPlaceSystem::rename(const std::string& from, const std::string& to, bool over)
{
    const std::wstring source = wide(from);
    const std::wstring destination = wide(to);
    if (source.empty() || destination.empty())
        return badPath();
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails: the preparation copies
    // whole itself.
    const DWORD how = MOVEFILE_WRITE_THROUGH | (over ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(source.c_str(), destination.c_str(), how)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_NOT_SAME_DEVICE)
            return {Done::Status::OtherDisk, systemReason(int(error))};
        // A folder under the name counts as taken, as a file would.
        if (error == ERROR_ACCESS_DENIED && look(to).kind != Kind::Missing)
            return failed(ERROR_ALREADY_EXISTS);
        return failed(error);
    }
    return {};
}

Done WindowsPlaceSystem::makeLink(const std::string& target, const std::string& path, bool over)
{
    // Only with Developer Mode on may a user make symbolic links; the preparation makes none
    // on Windows, and a move that would need one leaves the drawing where it is.
    const auto pointed = fig::widened(target);
    const std::wstring partial = wide(joinPath(parentOf(path), kPartialName));
    const std::wstring destination = wide(path);
    if (!pointed || partial.empty() || destination.empty())
        return badPath();
    (void)windows::removeTree(partial);
    std::wstring plain = *pointed;
    for (wchar_t& c : plain)
        if (c == L'/')
            c = L'\\';
    const DWORD kind = lookThrough(target).kind == Kind::Folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    if (!::CreateSymbolicLinkW(partial.c_str(), plain.c_str(), kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return failedNow();
    const DWORD how = MOVEFILE_WRITE_THROUGH | (over ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(partial.c_str(), destination.c_str(), how)) {
        const DWORD error = ::GetLastError();
        (void)windows::removeTree(partial);
        return failed(error);
    }
    return {};
}

Done WindowsPlaceSystem::remove(const std::string& path)
{
    const std::wstring name = wide(path);
    if (name.empty())
        return badPath();
    if (!windows::removeTree(name))
        return failedNow();
    return {};
}

Done WindowsPlaceSystem::removeEmptyFolder(const std::string& path)
{
    const std::wstring name = wide(path);
    if (name.empty())
        return badPath();
    if (!::RemoveDirectoryW(name.c_str()))
        return failedNow();
    return {};
}

Done WindowsPlaceSystem::writeNote(const std::string& path, const std::string& text)
{
    const std::wstring name = wide(path);
    if (name.empty())
        return badPath();
    // OPEN_ALWAYS and a cut at the end: CREATE_ALWAYS refuses a file that someone made hidden.
    Handle file(::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return failedNow();
    DWORD written = 0;
    if (!::SetEndOfFile(file.get()) ||
        !::WriteFile(file.get(), text.data(), DWORD(text.size()), &written, nullptr) || written != text.size() ||
        !::SetEndOfFile(file.get()) || !::FlushFileBuffers(file.get()))
        return failedNow();
    if (!file.close())
        return failedNow();
    return {};
}

Done WindowsPlaceSystem::enter(const std::string& folder)
{
    // The current folder takes no long prefix; the working folder's path is short.
    const std::wstring name = wide(folder);
    if (name.empty())
        return badPath();
    const std::string shown = shownPath(name);
    const auto plain = fig::widened(shown);
    if (!plain || !::SetCurrentDirectoryW(plain->c_str()))
        return failedNow();
    return {};
}

std::unique_ptr<Hold> WindowsPlaceSystem::holdPreparation(const std::string& path, bool& timedOut)
{
    timedOut = false;
    Handle file(::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return nullptr;
    // The lock is asked for again and again rather than waited on: Wine and some file servers
    // do not wake a waiting lock, and a start that waits is rare.
    const auto deadline = std::chrono::steady_clock::now() + kPreparationWait;
    for (;;) {
        OVERLAPPED whole{};
        if (::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
            return std::make_unique<LockHold>(std::move(file));
        const DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
            return nullptr;
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void WindowsPlaceSystem::step(const char* name)
{
    // The tests end a start at a named step, as a power cut would: with the variable naming the
    // step, the program stops there for good, until the test ends it.
    const char* wanted = std::getenv("FIGURETAS_STOP_AT");
    if (wanted != nullptr && std::strcmp(wanted, name) == 0)
        ::SuspendThread(::GetCurrentThread());
}

std::unique_ptr<PlaceSystem> makePlaceSystem() { return std::make_unique<WindowsPlaceSystem>(); }

} // namespace fig::place
