#include "FileReplacing.h"

#include "Failure.h"
#include "FileMessages.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fig {
namespace {

// The folder that holds `path`, where the temporary must be for rename() to be atomic.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A short name of our own, whatever the length of the target's: a target name at the file
// system's limit must fail at the rename, not be saved under a shortened name.
std::string temporaryName(const std::string& folder)
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return folder + "/.figuretas-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(ticks % 1000000007u) + ".tmp";
}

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
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

[[noreturn]] void fail(const std::string& path, int error)
{
    throw Failure(aboutFileError(path, kCannotSave, error));
}

} // namespace

void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability)
{
    const bool durable = durability == Durability::Durable;
    refuseNulInPath(path);
    const std::string folder = folderOf(path);

    struct stat target {};
    const bool existed = ::stat(path.c_str(), &target) == 0;
    if (existed && S_ISDIR(target.st_mode))
        fail(path, EISDIR);
    // Renaming over a file needs only the folder's permission; a file the user has made
    // read-only is refused as writing into it would be.
    if (existed && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        fail(path, errno);

    std::string temporary;
    int fd = -1;
    // Another process may hold the same temporary name; a few tries with new names settle it.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(folder);
        // 0666: the user's umask decides the permissions of a new drawing, as for any new file.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            fail(path, errno);
    }
    if (fd < 0)
        fail(path, EEXIST);

    auto abandon = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        fail(path, error);
    };

    if (existed && ::fchmod(fd, target.st_mode & 07777) != 0)
        abandon(errno);
    if (!writeAll(fd, bytes))
        abandon(errno);
    if (durable && !syncFile(fd))
        abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        abandon(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        abandon(errno);
    if (durable)
        syncFolder(folder);
}

} // namespace fig
