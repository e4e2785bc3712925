#include "FileReplacing.h"

#include "Descriptor.h"
#include "Failure.h"
#include "FileAttributes.h"
#include "FileMessages.h"
#include "InPlaceWriting.h"
#include "SaveTarget.h"
#include "SystemReasons.h"
#include "SpareCopies.h"
#include "SpareCopy.h"
#include "TemporaryFiles.h"
#include "WholeWrites.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <mutex>
#include <set>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fig {
namespace {

std::atomic<bool> namedOnly{false};
// Set once an unnamed file could not be given a name (no /proc, and not privileged to link it
// directly): later saves write a named temporary at once instead of writing everything twice.
std::atomic<bool> cannotNameUnnamed{false};
std::atomic<void (*)()> pauseBeforeReplacing{nullptr};
std::atomic<void (*)()> pauseWhileOverwriting{nullptr};

void pause()
{
    if (void (*hook)() = pauseBeforeReplacing.load())
        hook();
}

bool firstScratchSaveIn(int folder)
{
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return true;
    static std::mutex mutex;
    static std::set<std::pair<dev_t, ino_t>> cleared;
    std::lock_guard lock(mutex);
    return cleared.insert({info.st_dev, info.st_ino}).second;
}

bool sameObject(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Names tried for a temporary before giving up: another file may hold the name just made.
constexpr int kNameAttempts = 100;

// One save: the path the user gave and the file it replaces.
struct Save {
    const std::string& path;
    const SaveTarget& target;
    Durability durability;
    std::span<const std::uint8_t> bytes;

    int folder() const { return target.folder.get(); }
    const char* name() const { return target.name.c_str(); }

    // Messages name the user's path, and the file the link leads to when that is what failed.
    std::string what() const { return target.throughLink ? cannotSaveThroughLink(target.path) : kCannotSave; }
    [[noreturn]] void fail(int error) const { throw Failure(aboutFileError(path, what(), error)); }
    [[noreturn]] void fail(const char* reason) const { throw Failure(aboutFile(path, what() + ": " + reason)); }
    [[noreturn]] void failPartly(int error) const
    {
        throw Failure(aboutFileError(path, what(), error) + "; " + kPartlyOverwritten);
    }
};

// The new file in the target's folder, open for writing and locked, and its name once it has
// one. Unless it is renamed over the target, it goes when this goes. It stays open, and so
// locked, until after the rename: a sweep by another save, in another container or on another
// machine, must never take it for a leftover.
class Temporary {
public:
    Temporary(int folder, int fd, std::string name = {}) : folder_(folder), fd_(fd), name_(std::move(name))
    {
        holdTemporary(fd);
    }
    ~Temporary()
    {
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_.get(); }
    bool unnamed() const { return name_.empty(); }
    const std::string& name() const { return name_; }
    void named(std::string name) { name_ = std::move(name); }
    void renamed() { name_.clear(); }

private:
    int folder_;
    Descriptor fd_;
    std::string name_;
};

bool syncFile(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // File systems that cannot sync (some pseudo file systems) say EINVAL: the data is as safe
    // as they can make it.
    return result == 0 || errno == EINVAL;
}

// A network file system may report a failed write only when a descriptor of the file is
// closed. Closing a copy hears of it while the file stays open and locked.
bool flushByClosingACopy(int fd)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return copy >= 0 && ::close(copy) == 0;
}

// After the rename, the folder's entry is flushed too, so that a crash does not bring the old
// name back. Some file systems cannot; the file itself is already safe, so this is not a failure.
void syncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// A folder whose names can be added but never removed or replaced (chattr +a): a rename over
// the drawing would fail, and a temporary could not be removed again.
bool isAppendOnly(int folder)
{
    const Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return listing.valid() && ::ioctl(listing.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL);
}

// The file replaced, open for reading its attributes where the saver may read it, and checked
// to be the one that was found and to be writable: a file the user has made read-only is
// refused, although renaming over it would need only the folder's permission. It is held
// until after the rename, so that freeing its blocks (milliseconds for a large drawing) comes
// after the rename instead of inside it: the instant in which a kill leaves the named
// temporary of an unnamed file behind stays as short as it can be.
// The file found at the save's name, opened as `fd`, must still be that same regular file;
// anything else now standing there (gone, a link, a pipe that would not open) means another
// program changed it during the save. `checked`, when valid, is the file as the save opened it
// first and checked it: on overlayfs, opening a file of a lower layer for writing copies it up
// to the upper layer, and the same file then shows another device and inode, on the descriptor
// opened first as well. The file opened now is the one checked when that first descriptor,
// which no swap of names can move, shows what it shows.
void checkStillTheOneFound(const Save& save, const Descriptor& fd, struct stat& now, int checked = -1)
{
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ELOOP || errno == ENXIO)
            save.fail(kChangedWhileSaving);
        save.fail(errno);
    }
    if (::fstat(fd.get(), &now) != 0)
        save.fail(errno);
    struct stat first {};
    const bool copiedUp = !sameObject(now, save.target.info) && checked >= 0 && ::fstat(checked, &first) == 0 &&
                          sameObject(first, now);
    if ((!sameObject(now, save.target.info) && !copiedUp) || !S_ISREG(now.st_mode))
        save.fail(kChangedWhileSaving);
}

Descriptor openReplaced(const Save& save, bool& readable, struct stat& now)
{
    Descriptor fd(::openat(save.folder(), save.name(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    readable = fd.valid();
    if (!fd.valid() && errno == EACCES)
        fd = Descriptor(::openat(save.folder(), save.name(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    checkStillTheOneFound(save, fd, now);
    if (::faccessat(fd.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) != 0) {
        // Systems that cannot check a descriptor are asked by the name just checked.
        if (errno != EINVAL || ::faccessat(save.folder(), save.name(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            save.fail(errno);
    }
    return fd;
}

// Opens the replaced file for writing, and for reading too where the saver may, so that it can
// be copied.
Descriptor openForOverwriting(const Save& save, int checked, bool& readable, struct stat& now)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor fd(::openat(save.folder(), save.name(), O_RDWR | kFlags));
    readable = fd.valid();
    if (!fd.valid() && errno == EACCES)
        fd = Descriptor(::openat(save.folder(), save.name(), O_WRONLY | kFlags));
    checkStillTheOneFound(save, fd, now, checked);
    return fd;
}

// Overwrites the replaced file itself, after keeping a copy of it (SpareCopies.h): a file the
// saver may write but not read is overwritten without one. A failure part-way puts the copy
// back at once; a crash leaves it for the next start or save.
void overwrite(const Save& save, int checked, bool appendOnly)
{
    pause();
    bool readable = false;
    struct stat now {};
    const Descriptor fd = openForOverwriting(save, checked, readable, now);
    SpareCopy copy;
    if (readable) {
        if (const int error = copy.make(save.folder(), save.target.name, save.path, fd.get(), now, !appendOnly, save.durability))
            error == EEXIST ? save.fail(kChangedWhileSaving) : save.fail(error);
    }
    const InPlaceOutcome outcome = overwriteInPlace(fd.get(), now.st_size, save.bytes, save.durability, pauseWhileOverwriting.load());
    if (outcome.error != 0) {
        struct stat partly {};
        if (outcome.oldTouched && !(copy.kept() && ::fstat(fd.get(), &partly) == 0 && copy.putBack(fd.get(), partly.st_size) == 0))
            save.failPartly(outcome.error);
        copy.discard(save.durability);
        save.fail(outcome.error);
    }
    // Root's writes keep set-ID bits that anyone else's clear: the drawing loses them either way.
    if ((now.st_mode & 07777) != modeAfterWriting(now.st_mode))
        (void)::fchmod(fd.get(), modeAfterWriting(now.st_mode));
    copy.discard(save.durability);
}

// A copy that an earlier save of this drawing left when it was cut short in the middle of an
// overwrite: the old drawing is written back first, so that this save starts from it and a copy
// this save keeps is of the old drawing whole. Another save of it in progress holds its copy;
// this one then stops.
void putBackLeftover(const Save& save, int checked)
{
    bool busy = false;
    SpareCopy left = leftoverCopyOf(save.folder(), save.target.name, save.target.info, busy);
    if (busy)
        save.fail(kChangedWhileSaving);
    if (!left.kept())
        return;
    bool readable = false;
    struct stat now {};
    const Descriptor fd = openForOverwriting(save, checked, readable, now);
    if (const int error = left.putBack(fd.get(), now.st_size); error != 0)
        save.fail((std::string(kOldDrawingNotPutBack) + ": " + systemReason(error)).c_str());
    notePutBack(aboutFile(save.path, kOldDrawingPutBack));
}

// File systems without unnamed files say so in one of these ways, old kernels by EISDIR.
bool cannotHoldUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A folder the saver may not add names to, or one whose names are frozen (chattr +i).
bool folderRefuses(int error)
{
    return error == EACCES || error == EPERM;
}

// Gives the unnamed file `fd` the name `name` in the folder, through /proc for anyone, or
// directly for a process privileged to (CAP_DAC_READ_SEARCH) where /proc is missing. 0, or the
// system's reason: ENOENT or EPERM when this process can do neither.
int linkUnnamed(int fd, int folder, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        (errno == ENOENT && ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0))
        return 0;
    return errno;
}

bool cannotName(int error)
{
    return error == ENOENT || error == EPERM;
}

// Gives the unnamed file a temporary name beside the target. False when this process cannot
// name it, and the save takes a named temporary instead.
bool nameUnnamed(const Save& save, Temporary& file)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = temporaryName();
        const int error = linkUnnamed(file.fd(), save.folder(), name);
        if (error == 0) {
            file.named(std::move(name));
            return true;
        }
        if (cannotName(error))
            return false;
        if (error != EEXIST)
            save.fail(error);
    }
    save.fail(EEXIST);
}

// The new file, unnamed until complete where the file system allows it. Null with `refused`
// set to the system's reason when the folder takes no new file.
std::unique_ptr<Temporary> createTemporary(const Save& save, bool appendOnly, int& refused)
{
    // 0666: the user's umask decides the permissions of a new drawing, as for any new file.
    if (!namedOnly && !cannotNameUnnamed) {
        const int fd = ::openat(save.folder(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::make_unique<Temporary>(save.folder(), fd);
        if (!cannotHoldUnnamedFiles(errno)) {
            refused = errno;
            return nullptr;
        }
    }
    // A named temporary in a folder that never lets a name go would stay there for ever.
    if (appendOnly) {
        refused = EPERM;
        return nullptr;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = temporaryName();
        // Open for reading too: a lock on a network file system needs that.
        const int fd = ::openat(save.folder(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::make_unique<Temporary>(save.folder(), fd, std::move(name));
        if (errno != EEXIST && errno != EINTR) {
            refused = errno;
            return nullptr;
        }
    }
    refused = EEXIST;
    return nullptr;
}

// Clears what ended saves left in the folder. A drawing's save clears the folder every time.
// The undo snapshot, saved at every stroke, clears its folder at the first one of the run: what
// a killed run left is gone then, and the scan stays off the path of every later stroke.
void sweep(const Save& save, const Temporary& file)
{
    struct stat made {};
    if (::fstat(file.fd(), &made) != 0)
        return;
    if (save.durability == Durability::Durable || firstScratchSaveIn(save.folder()))
        removeEndedTemporaries(save.folder(), made.st_mtime);
}

// Puts the complete new file at the target's name, after checking that what stands there is
// still what was checked (nothing, for a new drawing). Someone who can write the folder can
// still swap its entry in the instant between the check and the rename; then the swapped-in
// object only loses this name, and no file elsewhere is touched, since the folder is the one
// the save holds open.
enum class Put { Done, CannotName };

Put putAtTarget(const Save& save, Temporary& file)
{
    if (!save.target.exists && file.unnamed()) {
        // A new drawing's unnamed file gets its final name at once: it appears whole or not at
        // all, and never over a file that appeared meanwhile.
        pause();
        const int error = linkUnnamed(file.fd(), save.folder(), save.target.name);
        if (error == EEXIST)
            save.fail(kChangedWhileSaving);
        if (cannotName(error))
            return Put::CannotName;
        if (error != 0)
            save.fail(error);
        return Put::Done;
    }
    if (file.unnamed() && !nameUnnamed(save, file))
        return Put::CannotName;
    pause();
    struct stat now {};
    const bool present = ::fstatat(save.folder(), save.name(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT)
        save.fail(errno);
    if (present != save.target.exists || (present && !sameObject(now, save.target.info)))
        save.fail(kChangedWhileSaving);
    const char* from = file.name().c_str();
    int result;
    if (save.target.exists) {
        result = ::renameat(save.folder(), from, save.folder(), save.name());
    } else {
        result = ::renameat2(save.folder(), from, save.folder(), save.name(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL)  // a file system that cannot refuse to replace
            result = ::renameat(save.folder(), from, save.folder(), save.name());
        if (result != 0 && errno == EEXIST)
            save.fail(kChangedWhileSaving);
    }
    if (result != 0)
        save.fail(errno);
    file.renamed();
    return Put::Done;
}

// How the save went: done, or to be done by overwriting the old file in place, or again with a
// named temporary.
enum class Outcome { Done, InPlace, Again };

// `replaced` is the replaced file open for reading (or -1), `old` its status as it was opened:
// the owner and mode it has now, not as they were when the path was looked up.
Outcome replaceByRename(const Save& save, int replaced, const struct stat& old, bool appendOnly)
{
    int refused = 0;
    std::unique_ptr<Temporary> file = createTemporary(save, appendOnly, refused);
    if (!file) {
        if (save.target.exists && folderRefuses(refused))
            return Outcome::InPlace;
        save.fail(refused);
    }
    sweep(save, *file);
    if (save.target.exists && !copyAttributes(replaced, old, file->fd()))
        return Outcome::InPlace;
    if (!writeWhole(file->fd(), save.bytes, 0))
        save.fail(errno);
    if (save.durability == Durability::Durable && !syncFile(file->fd()))
        save.fail(errno);
    if (!flushByClosingACopy(file->fd()))
        save.fail(errno);
    if (putAtTarget(save, *file) == Put::CannotName) {
        cannotNameUnnamed = true;
        return Outcome::Again;
    }
    if (save.durability == Durability::Durable)
        syncFolder(save.folder());
    return Outcome::Done;
}

} // namespace

void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability)
{
    refuseNulInPath(path);
    const SaveTarget target = findSaveTarget(path);
    const Save save{path, target, durability, bytes};
    if (target.exists && S_ISDIR(target.info.st_mode))
        save.fail(EISDIR);
    // Only a drawing is replaced: a pipe, a device or a socket at the path, or at the end of its
    // links, stays as it is.
    if (target.exists && !S_ISREG(target.info.st_mode))
        save.fail(kNotARegularFile);

    bool readable = false;
    struct stat old {};
    const Descriptor replaced = target.exists ? openReplaced(save, readable, old) : Descriptor();
    if (target.exists) {
        putBackLeftover(save, replaced.get());
        if (::fstat(replaced.get(), &old) != 0)
            save.fail(errno);
    }
    const bool appendOnly = isAppendOnly(save.folder());
    // A new file under this name would leave the file's other names with the old drawing.
    const bool keepTheFile = target.exists && (old.st_nlink > 1 || appendOnly);
    const int readableReplaced = readable ? replaced.get() : -1;
    Outcome outcome = keepTheFile ? Outcome::InPlace : replaceByRename(save, readableReplaced, old, appendOnly);
    if (outcome == Outcome::Again)
        outcome = replaceByRename(save, readableReplaced, old, appendOnly);
    if (outcome == Outcome::InPlace)
        overwrite(save, replaced.get(), appendOnly);
}

void useNamedTemporariesOnly(bool only)
{
    namedOnly = only;
}

void setPauseBeforeReplacing(void (*pause)())
{
    pauseBeforeReplacing = pause;
}

void setPauseWhileOverwriting(void (*pause)())
{
    pauseWhileOverwriting = pause;
}

} // namespace fig
