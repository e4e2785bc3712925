#include "FileReplacing.h"

#include "Failure.h"
#include "FileMessages.h"
#include "SaveTarget.h"
#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fig {
namespace {

std::atomic<bool> namedOnly{false};
// Set once an unnamed file could not be given a name (no /proc, and not privileged to link it
// directly): later saves write a named temporary at once instead of writing everything twice.
std::atomic<bool> cannotNameUnnamed{false};

bool firstScratchSaveIn(const std::string& folder)
{
    static std::mutex mutex;
    static std::set<std::string> cleared;
    std::lock_guard lock(mutex);
    return cleared.insert(folder).second;
}

// Names tried for a temporary before giving up: another file may hold the name just made.
constexpr int kNameAttempts = 100;

// One save: the path the user gave and the file it replaces.
struct Save {
    const std::string& path;
    const SaveTarget& target;

    // Messages name the user's path, and the file the link leads to when that is what failed.
    std::string what() const { return target.throughLink ? cannotSaveThroughLink(target.path) : kCannotSave; }
    [[noreturn]] void fail(int error) const { throw Failure(aboutFileError(path, what(), error)); }
    [[noreturn]] void fail(const char* reason) const { throw Failure(aboutFile(path, what() + ": " + reason)); }
};

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int close()
    {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// The new file in the target's folder, open for writing, and its name once it has one. Unless
// it is renamed over the target, it goes when this goes.
class Temporary {
public:
    Temporary(int folder, int fd, std::string name = {}) : folder_(folder), fd_(fd), name_(std::move(name)) {}
    ~Temporary()
    {
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_.get(); }
    const std::string& name() const { return name_; }
    void named(std::string name) { name_ = std::move(name); }
    int close() { return fd_.close(); }
    void renamed() { name_.clear(); }

private:
    int folder_;
    Descriptor fd_;
    std::string name_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;  // a write that makes no progress would loop for ever
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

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

// The replaced file's owner and group where the system allows them (only a privileged saver may
// give a file away; anyone may give it a group they belong to), then its permission bits, after
// the owner since a change of owner clears the set-user-ID and set-group-ID bits. A new drawing
// keeps what the user's umask gave it.
void keepOwnerAndMode(const Save& save, int fd)
{
    if (!save.target.exists)
        return;
    const struct stat& old = save.target.info;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Not even the group may be kept: the file stays the saver's, as a new drawing would.
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        save.fail(errno);
}

void fill(const Save& save, const Temporary& file, std::span<const std::uint8_t> bytes, Durability durability)
{
    holdTemporary(file.fd());
    keepOwnerAndMode(save, file.fd());
    if (!writeAll(file.fd(), bytes))
        save.fail(errno);
    if (durability == Durability::Durable && !syncFile(file.fd()))
        save.fail(errno);
}

// File systems without unnamed files say so in one of these ways, old kernels by EISDIR.
bool cannotHoldUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the unnamed file its temporary name, through /proc for anyone, or directly for a process
// privileged to (CAP_DAC_READ_SEARCH) where /proc is missing. False when this process can do
// neither, and the save takes a named temporary instead.
bool nameUnnamed(const Save& save, Temporary& file, int folder)
{
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = temporaryName();
        if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && ::linkat(file.fd(), "", folder, name.c_str(), AT_EMPTY_PATH) == 0)) {
            file.named(std::move(name));
            return true;
        }
        if (errno == ENOENT || errno == EPERM)
            return false;
        if (errno != EEXIST)
            save.fail(errno);
    }
    save.fail(EEXIST);
}

// The new file, unnamed until complete where the file system allows it; null where it does not.
std::unique_ptr<Temporary> writeUnnamed(const Save& save, int folder, std::span<const std::uint8_t> bytes,
                                        Durability durability)
{
    if (namedOnly || cannotNameUnnamed)
        return nullptr;
    // 0666: the user's umask decides the permissions of a new drawing, as for any new file.
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (cannotHoldUnnamedFiles(errno))
            return nullptr;
        save.fail(errno);
    }
    auto file = std::make_unique<Temporary>(folder, fd);
    fill(save, *file, bytes, durability);
    if (!nameUnnamed(save, *file, folder)) {
        cannotNameUnnamed = true;
        return nullptr;
    }
    return file;
}

std::unique_ptr<Temporary> writeNamed(const Save& save, int folder, std::span<const std::uint8_t> bytes,
                                      Durability durability)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = temporaryName();
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            save.fail(errno);
        }
        auto file = std::make_unique<Temporary>(folder, fd, std::move(name));
        fill(save, *file, bytes, durability);
        return file;
    }
    save.fail(EEXIST);
}

} // namespace

void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability)
{
    refuseNulInPath(path);
    const SaveTarget target = findSaveTarget(path);
    const Save save{path, target};
    if (target.exists && S_ISDIR(target.info.st_mode))
        save.fail(EISDIR);
    // A link is followed only to a drawing: a pipe or a device at its end is not replaced.
    if (target.exists && target.throughLink && !S_ISREG(target.info.st_mode))
        save.fail(kNotARegularFile);
    // Renaming over a file needs only the folder's permission; a file the user has made
    // read-only is refused as writing into it would be.
    if (target.exists && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        save.fail(errno);

    const Descriptor folder(::open(target.folder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        save.fail(errno);
    // A drawing's save clears the folder every time. The undo snapshot, saved at every stroke,
    // clears its folder at the first one of the run: what a killed run left is gone then, and
    // the scan stays off the path of every later stroke.
    if (durability == Durability::Durable || firstScratchSaveIn(target.folder()))
        removeEndedTemporaries(folder.get());
    // The replaced file is held until after the rename, so that freeing its blocks (milliseconds
    // for a large drawing) comes after the rename instead of inside it: the instant in which a
    // kill leaves the named temporary of an unnamed file behind stays as short as it can be.
    const Descriptor replaced(target.exists ? ::openat(folder.get(), target.name().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1);

    std::unique_ptr<Temporary> file = writeUnnamed(save, folder.get(), bytes, durability);
    if (!file)
        file = writeNamed(save, folder.get(), bytes, durability);
    if (file->close() != 0)
        save.fail(errno);
    if (::renameat(folder.get(), file->name().c_str(), folder.get(), target.name().c_str()) != 0)
        save.fail(errno);
    file->renamed();
    if (durability == Durability::Durable)
        syncFolder(folder.get());
}

void useNamedTemporariesOnly(bool only)
{
    namedOnly = only;
}

} // namespace fig
