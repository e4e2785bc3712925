/*
 * Carries out the folder preparation's file work on Linux: finding the installed data and the
 * user's folders, looking at paths, and copying, renaming, linking and removing. Copies and new
 * links are built under one temporary name in the destination folder and then renamed, so the
 * final name never shows a half-made one. That shared name allows one such operation at a time in
 * a folder, which is what the lock from holdPreparation is for. The helpers report failure through
 * errno, and the methods turn it into a Done, so errno must be saved before any cleanup call.
 */
#include "LinuxPlaceSystem.h"

#include "UserDirs.h"

#include "files/linux/Descriptor.h"
#include "files/SystemReasons.h"
#include "files/linux/WholeWrites.h"

#include "place/PlacePaths.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/stat.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef FIGURETAS_DATA_FROM_PROGRAM
// Relative to the folder of the program file, not to the current folder; basesBesideProgram joins
// the two.
#define FIGURETAS_DATA_FROM_PROGRAM "../../share/figuretas"
#endif
#ifndef FIGURETAS_CONFIGURED_DATA
#define FIGURETAS_CONFIGURED_DATA "/usr/local/share/figuretas"
#endif

namespace fig::place {

namespace {

// The name a copy or a new link is made under until it is whole.
constexpr const char* kPartialName = ".figuretas-parcial";
// How long a second start waits for the first to prepare the folder.
constexpr unsigned kPreparationWaitSeconds = 120;

// A taken name gets a status of its own, so that a caller can tell it from a real failure without
// reading the reason.
Done failed(int error) { return {error == EEXIST ? Done::Status::Taken : Done::Status::Failed, systemReason(error)}; }
Done failedNow() { return failed(errno); }

// A variable set to nothing counts as not set, so the callers go on to their next choice.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// `st` decides the kind, so a link shows as Link only when the caller used lstat.
Found described(const std::string& path, const struct stat& st)
{
    Found found;
    if (S_ISREG(st.st_mode))
        found.kind = Kind::File;
    else if (S_ISDIR(st.st_mode))
        found.kind = Kind::Folder;
    else if (S_ISLNK(st.st_mode))
        found.kind = Kind::Link;
    else
        found.kind = Kind::Other;
    found.device = st.st_dev;
    found.node = st.st_ino;
    found.size = static_cast<std::uint64_t>(st.st_size);
    found.links = st.st_nlink;
    // access() follows links and would answer for the target, so a link's own entry gets no answer
    // here. A folder must also be enterable to count as readable or writable.
    if (found.kind != Kind::Link) {
        const int entering = found.kind == Kind::Folder ? X_OK : 0;
        found.readable = ::access(path.c_str(), R_OK | entering) == 0;
        found.writable = ::access(path.c_str(), W_OK | entering) == 0;
    }
    return found;
}

// Flushes a folder's names to the disk, so that a rename in it outlives a power cut.
void flushFolder(const std::string& folder)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        (void)::fsync(fd.get());
}

// Gives 0, or -1 with errno set as rename does; a taken name is EEXIST on both paths, which
// failed() turns into Taken.
int renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors mean that the flag itself is not supported; any other is the real
    // result of the rename.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system that cannot refuse a taken name by itself (some network and FUSE ones):
    // the name is looked at first, which the hold on the preparation keeps from racing.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// The names in a folder, hidden ones too, without "." and "..".
std::vector<std::string> namesIn(const std::string& folder)
{
    // The whole list is read and the folder closed before anything is returned, so callers may
    // remove entries or go deeper without disturbing the reading or keeping a descriptor open for
    // each level. A link to a folder is not followed and gives no names.
    std::vector<std::string> found;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return found;
    // From here the stream owns the descriptor and closedir closes it; only when fdopendir fails
    // must it be closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return found;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            found.push_back(name);
    }
    ::closedir(dir);
    return found;
}

// Copies the file `from` to the new file `to` with its permissions and times, flushed.
bool copyFile(const std::string& from, const std::string& to)
{
    Descriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!source.valid() || ::fstat(source.get(), &st) != 0)
        return false;
    // O_EXCL makes an existing target an error, so copyWhole clears the temporary name first. The
    // mode given here is still cut by the umask, which is why it is set again after the writing.
    Descriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777));
    if (!target.valid())
        return false;
    std::array<std::uint8_t, 64 * 1024> buffer{};
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!writeWhole(target.get(), std::span<const std::uint8_t>(buffer.data(), static_cast<size_t>(got)), offset))
            return false;
        offset += got;
    }
    (void)::fchmod(target.get(), st.st_mode & 07777);
    // The times are set after the last write, which would otherwise move the modification time to
    // now.
    const std::array<struct timespec, 2> times{st.st_atim, st.st_mtim};
    (void)::futimens(target.get(), times.data());
    // EINVAL says that this kind of file cannot be flushed, not that data was lost, so the copy
    // still counts.
    if (::fsync(target.get()) != 0 && errno != EINVAL)
        return false;
    // Closing can report a write error that came late, as on network file systems, so its result
    // decides too.
    return target.close() == 0;
}

// Copies a file, a link or a folder with all it holds to the new name `to`, each part flushed.
bool copyTree(const std::string& from, const std::string& to)
{
    // On failure the part already made stays at `to` and errno tells why; copyWhole removes that
    // part.
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return false;
    // The link's text is copied, not what it points to, so a relative link means something else
    // when its copy lies in another folder.
    if (S_ISLNK(st.st_mode)) {
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
        if (length < 0)
            return false;
        target.resize(static_cast<size_t>(length));
        return ::symlink(target.c_str(), to.c_str()) == 0;
    }
    if (S_ISREG(st.st_mode))
        return copyFile(from, to);
    if (!S_ISDIR(st.st_mode)) {
        errno = EOPNOTSUPP;
        return false;
    }
    // The folder starts open to its user, whatever the original allows, since a read-only one
    // could not be filled. Its permissions and then its times are set after the contents, because
    // each new entry changes the modification time.
    if (::mkdir(to.c_str(), 0700) != 0)
        return false;
    for (const std::string& name : namesIn(from))
        if (!copyTree(joinPath(from, name), joinPath(to, name)))
            return false;
    (void)::chmod(to.c_str(), st.st_mode & 07777);
    const std::array<struct timespec, 2> times{st.st_atim, st.st_mtim};
    (void)::utimensat(AT_FDCWD, to.c_str(), times.data(), AT_SYMLINK_NOFOLLOW);
    flushFolder(to);
    return true;
}

// Removes a file, a link or a folder with all it holds, never entering a folder that lies on
// another file system than `device` or has one mounted on it.
bool removeTree(LinuxPlaceSystem& system, const std::string& path, dev_t device)
{
    // A name that is already gone counts as removed, here and at the unlink below. A link is
    // unlinked itself and its target left alone.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    // Both tests are needed: a folder of the same disk bind-mounted here has the same device
    // number, and emptying it would delete files that also live elsewhere.
    if (st.st_dev != device || system.isMountPoint(path)) {
        errno = EBUSY;
        return false;
    }
    bool whole = true;
    int reason = 0;
    for (const std::string& name : system.names(path))
        if (!removeTree(system, joinPath(path, name), device)) {
            // One entry that cannot go does not stop the others. errno is kept at once, since the
            // next successful or failing call may change it; the last failure is the one reported.
            whole = false;
            reason = errno;
        }
    if (!whole) {
        errno = reason;
        return false;
    }
    return ::rmdir(path.c_str()) == 0;
}

// Sets SIGALRM to interrupt a waiting call, for as long as this lasts.
class AlarmInterrupts {
public:
    // The flags stay zero, without SA_RESTART, so a blocked flock returns EINTR instead of
    // resuming. The handler does nothing but must exist, as SIGALRM would by default end the
    // program.
    AlarmInterrupts()
    {
        struct sigaction interrupt {};
        interrupt.sa_handler = [](int) {};
        sigemptyset(&interrupt.sa_mask);
        ::sigaction(SIGALRM, &interrupt, &previous_);
    }
    // The alarm is cancelled before the old handler returns, so that a late signal cannot reach
    // it.
    ~AlarmInterrupts()
    {
        ::alarm(0);
        ::sigaction(SIGALRM, &previous_, nullptr);
    }
    AlarmInterrupts(const AlarmInterrupts&) = delete;
    AlarmInterrupts& operator=(const AlarmInterrupts&) = delete;

private:
    struct sigaction previous_ {};
};

// An flock lasts while its open file does, so keeping the descriptor keeps the preparation held,
// and a process that dies lets go of it by itself.
class LockHold final : public Hold {
public:
    explicit LockHold(Descriptor fd) : fd_(std::move(fd)) {}

private:
    Descriptor fd_;
};

} // namespace

// Works on the text alone and asks the disk nothing. With the program
// /opt/f/lib/figuretas/FIGURETAS and "../../share/figuretas", the parts opt, f, lib, figuretas
// lose their last two, gain share and figuretas, then bases: /opt/f/share/figuretas/bases.
std::string basesBesideProgram(const std::string& program, const std::string& fromProgram)
{
    std::vector<std::string> parts;
    auto add = [&parts](const std::string& path) {
        std::string::size_type start = 0;
        while (start <= path.size()) {
            // Without a further slash find gives npos, which min cuts to the length; `start` then
            // passes the end and the loop stops.
            const auto end = std::min(path.find('/', start), path.size());
            const std::string part = path.substr(start, end - start);
            if (part == "..") {
                // Going up from the root stays at the root, as the system does it.
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            start = end + 1;
        }
    };
    add(parentOf(program));
    add(fromProgram);
    add("bases");
    std::string path;
    for (const std::string& part : parts)
        path += "/" + part;
    return path.empty() ? "/" : path;
}

std::string LinuxPlaceSystem::installedBases()
{
    // The program's own file, through any link it was started by: a link in the command path
    // or on the desktop leads here, and an installation moved elsewhere as a whole still works.
    std::string program(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    // readlink writes no closing zero, so the length it returns sets the size.
    program.resize(length > 0 ? static_cast<size_t>(length) : 0);
    const std::string beside = basesBesideProgram(program, FIGURETAS_DATA_FROM_PROGRAM);
    // A copy of the program elsewhere (on the desktop, say) finds the data where the build
    // was configured to install it, when that is where it was installed.
    const std::string configured = std::string(FIGURETAS_CONFIGURED_DATA) + "/bases";
    // The configured folder is used only when it exists and the one beside the program does not.
    // With neither there, the path beside the program is returned all the same, so the caller must
    // still look at it.
    if (lookThrough(beside).kind != Kind::Folder && lookThrough(configured).kind == Kind::Folder)
        return configured;
    return beside;
}

std::optional<std::string> LinuxPlaceSystem::dataHome()
{
    if (auto data = variable("XDG_DATA_HOME"))
        return data;
    if (auto home = variable("HOME"))
        return joinPath(*home, ".local/share");
    return std::nullopt;
}

// Tries the desktop's own setting first, then an existing Pictures folder, and last the home
// folder itself; nothing only when HOME is not set.
std::optional<std::string> LinuxPlaceSystem::picturesFolder()
{
    auto home = variable("HOME");
    if (!home)
        return std::nullopt;
    // "/home/u//" becomes "/home/u", while a home of "/" keeps its one slash.
    while (home->size() > 1 && home->back() == '/')
        home->pop_back();
    const std::string config = joinPath(variable("XDG_CONFIG_HOME").value_or(joinPath(*home, ".config")), "user-dirs.dirs");
    if (const auto text = readNote(config))
        if (auto pictures = picturesInUserDirs(*text, *home))
            return pictures;
    const std::string pictures = joinPath(*home, "Pictures");
    if (lookThrough(pictures).kind == Kind::Folder)
        return pictures;
    return home;
}

// Sees the name itself: a link whose target is gone is still a Link here, while lookThrough gives
// an empty Found for it.
Found LinuxPlaceSystem::look(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    return described(path, st);
}

Found LinuxPlaceSystem::lookThrough(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return described(path, st);
}

std::vector<std::string> LinuxPlaceSystem::names(const std::string& folder) { return namesIn(folder); }

std::optional<std::string> LinuxPlaceSystem::linkTarget(const std::string& path)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    // A target that fills the buffer may have been cut, and a cut path could name something else,
    // so it counts as unreadable.
    if (length < 0 || static_cast<size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<size_t>(length));
    return target;
}

std::optional<std::string> LinuxPlaceSystem::realPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which must be freed here. It fails when
    // any part of the path does not exist.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool LinuxPlaceSystem::isMountPoint(const std::string& path)
{
    // The kernel marks the root of every mount, bind mounts of a folder of the same disk
    // included, which a comparison of devices would miss.
    struct statx sx {};
    // The mask tells whether this kernel and file system report the mark at all; without it a
    // clear bit would prove nothing.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Otherwise the folder is compared with its parent: another device means a mount, and the same
    // device and inode mean "/", whose parent is itself.
    struct stat here {};
    struct stat above {};
    return ::lstat(path.c_str(), &here) == 0 && ::stat(joinPath(path, "..").c_str(), &above) == 0 &&
           (here.st_dev != above.st_dev || here.st_ino == above.st_ino);
}

// Climbs from the path to the nearest folder that is a mount point, or to "/".
std::string LinuxPlaceSystem::mountOf(const std::string& path)
{
    std::string folder = path;
    while (!folder.empty() && folder != "/" && !isMountPoint(folder))
        folder = parentOf(folder);
    return folder.empty() ? std::string() : folder;
}

Owner LinuxPlaceSystem::ownerOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Owner::Other;
    // The user is compared first, so for a program run by root, root's files are User and not
    // System. A path that cannot be looked at counts as Other.
    if (st.st_uid == ::geteuid())
        return Owner::User;
    return st.st_uid == 0 ? Owner::System : Owner::Other;
}

// True when the whole content of `part` is the beginning of `whole`, so an empty `part` fits any
// file that can be opened. Files of equal content are alike too.
bool LinuxPlaceSystem::startsAlike(const std::string& part, const std::string& whole)
{
    Descriptor a(::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    Descriptor b(::open(whole.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!a.valid() || !b.valid())
        return false;
    std::array<char, 64 * 1024> first{};
    std::array<char, 64 * 1024> second{};
    for (;;) {
        const ssize_t got = ::read(a.get(), first.data(), first.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // A read may give fewer bytes than asked, so the second buffer is filled up to the same
        // count before comparing. If `part` has 100 bytes and `whole` 80, this loop meets the end
        // at 80 and the answer is false.
        ssize_t have = 0;
        while (have < got) {
            const ssize_t more = ::read(b.get(), second.data() + have, static_cast<size_t>(got - have));
            if (more < 0 && errno == EINTR)
                continue;
            if (more <= 0)
                return false;
            have += more;
        }
        if (std::memcmp(first.data(), second.data(), static_cast<size_t>(got)) != 0)
            return false;
    }
}

std::optional<std::string> LinuxPlaceSystem::readNote(const std::string& path)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return text;
        text.append(buffer.data(), static_cast<size_t>(got));
        // A limit of 1 MiB keeps a wrong or endless file from filling the memory; nothing is
        // returned then, rather than a cut text.
        if (text.size() > 1024 * 1024)
            return std::nullopt;
    }
}

// The umask trims the mode. A name already there, even a folder, gives Taken; missing parents are
// not made.
Done LinuxPlaceSystem::makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) != 0)
        return failedNow();
    flushFolder(parentOf(path));
    return {};
}

Done LinuxPlaceSystem::copyWhole(const std::string& from, const std::string& folder, const std::string& name,
                                 bool over, const char* stepName)
{
    // The temporary name lies in the destination folder so that the final rename stays on one file
    // system, where it is a single step. What an interrupted copy left under it is cleared first,
    // as copyTree needs a free name.
    const std::string partial = joinPath(folder, kPartialName);
    (void)remove(partial);
    if (!copyTree(from, partial)) {
        // Saved before the cleanup, which makes calls of its own that may change errno.
        const int error = errno;
        (void)remove(partial);
        return {Done::Status::Failed, systemReason(error)};
    }
    // A link's or a folder's copy is flushed with the whole file system: a file's flush would
    // not cover its names.
    if (look(partial).kind == Kind::Link) {
        Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.valid())
            (void)::syncfs(fd.get());
    }
    // Here the copy is whole but not yet under its name, the moment a test can stop at.
    step(stepName);
    const std::string destination = joinPath(folder, name);
    const int renamed = over ? ::rename(partial.c_str(), destination.c_str()) : renameNoReplace(partial, destination);
    if (renamed != 0) {
        const int error = errno;
        (void)remove(partial);
        return failed(error);
    }
    // The folder's entry must be on the disk before the original goes.
    flushFolder(folder);
    return {};
}

// Moves within one file system only. OtherDisk is kept apart from Failed because such a move can
// still be done by copying and removing.
Done LinuxPlaceSystem::rename(const std::string& from, const std::string& to, bool over)
{
    const int renamed = over ? ::rename(from.c_str(), to.c_str()) : renameNoReplace(from, to);
    if (renamed != 0) {
        if (errno == EXDEV)
            return {Done::Status::OtherDisk, systemReason(EXDEV)};
        // A folder that is not empty under the name counts as taken, as a file would.
        return failed(errno == ENOTEMPTY ? EEXIST : errno);
    }
    // Both folders are flushed, since the move changes the entries of each.
    flushFolder(parentOf(to));
    flushFolder(parentOf(from));
    return {};
}

// The target is stored as given and need not exist; a relative one is resolved from the link's
// folder. symlink cannot replace a name, so the link is made aside and renamed, and with `over`
// the old link gives way in one step.
Done LinuxPlaceSystem::makeLink(const std::string& target, const std::string& path, bool over)
{
    const std::string folder = parentOf(path);
    const std::string partial = joinPath(folder, kPartialName);
    (void)remove(partial);
    if (::symlink(target.c_str(), partial.c_str()) != 0)
        return failedNow();
    const int renamed = over ? ::rename(partial.c_str(), path.c_str()) : renameNoReplace(partial, path);
    if (renamed != 0) {
        const int error = errno;
        (void)::unlink(partial.c_str());
        return failed(error);
    }
    flushFolder(folder);
    return {};
}

// A path that does not exist is a success. The device of the path itself sets the limit for
// removeTree, so whatever is mounted deeper inside stays and makes the removal fail.
Done LinuxPlaceSystem::remove(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Done{} : failedNow();
    if (!removeTree(*this, path, st.st_dev))
        return failedNow();
    flushFolder(parentOf(path));
    return {};
}

// rmdir refuses a folder that holds anything, so nothing needs to be listed or checked before.
Done LinuxPlaceSystem::removeEmptyFolder(const std::string& path)
{
    if (::rmdir(path.c_str()) != 0)
        return failedNow();
    flushFolder(parentOf(path));
    return {};
}

Done LinuxPlaceSystem::writeNote(const std::string& path, const std::string& text)
{
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid())
        return failedNow();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // Written, flushed and closed in this order, each only if the one before went well, so that
    // errno still belongs to the step that failed.
    if (!writeWhole(fd.get(), std::span<const std::uint8_t>(bytes, text.size()), 0) ||
        (::fsync(fd.get()) != 0 && errno != EINVAL) || fd.close() != 0)
        return failedNow();
    return {};
}

// Changes the folder of the whole process: every relative path used afterwards starts from here.
Done LinuxPlaceSystem::enter(const std::string& folder)
{
    if (::chdir(folder.c_str()) != 0)
        return failedNow();
    return {};
}

// Null means no hold, and `timedOut` tells an interrupted wait from a file that could not be
// opened or locked. The file's content plays no part; only the lock on it counts.
std::unique_ptr<Hold> LinuxPlaceSystem::holdPreparation(const std::string& path, bool& timedOut)
{
    timedOut = false;
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid())
        return nullptr;
    {
        // The handler is set before the alarm starts, and leaving the block cancels the alarm, so
        // it cannot interrupt later work.
        AlarmInterrupts interrupts;
        ::alarm(kPreparationWaitSeconds);
        if (::flock(fd.get(), LOCK_EX) != 0) {
            timedOut = errno == EINTR;
            return nullptr;
        }
    }
    return std::make_unique<LockHold>(std::move(fd));
}

void LinuxPlaceSystem::step(const char* name)
{
    // The tests end a start at a named step, as a power cut would: with the variable naming
    // the step, the program stops itself there and waits.
    const char* wanted = std::getenv("FIGURETAS_STOP_AT");
    // SIGSTOP cannot be caught or ignored, so the process halts with the disk as it is, and goes
    // on from here if it is continued.
    if (wanted != nullptr && std::strcmp(wanted, name) == 0)
        ::raise(SIGSTOP);
}

std::unique_ptr<PlaceSystem> makePlaceSystem() { return std::make_unique<LinuxPlaceSystem>(); }

} // namespace fig::place
