#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fig {
namespace {

constexpr std::string_view kPrefix = ".figuretas-";
constexpr std::string_view kSuffix = ".tmp";

bool allDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool hasEnded(pid_t writer)
{
    if (writer == ::getpid())
        return false;
    // EPERM means the process runs under another user: it has not ended.
    return ::kill(writer, 0) != 0 && errno == ESRCH;
}

// Its last write, which a writer's every write moves on, tells the age of a temporary.
bool isOld(const struct stat& info, std::time_t now)
{
    return info.st_mtime <= now - kYoungTemporary;
}

// Removes `name` if it is an old regular file on which no one holds the writer's lock. The lock
// is taken before the name goes, so that a writer that has not ended is never robbed of its
// file. The file is opened for writing where the sweeper may: on a network file system the lock
// becomes one the server keeps, and an exclusive one there needs a descriptor open for writing.
// Another user's leftover in a shared folder (0644, made by another pupil's save) is opened for
// reading only: a local file system locks it so as well, and removing it needs only the
// folder's permission; where the lock needs writing (a network file system) it fails, and the
// file stays.
void removeIfUnheld(int folder, const char* name, std::time_t now)
{
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) || !isOld(info, now))
        return;  // a device or a pipe is never opened
    int fd = ::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && isOld(info, now) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(folder, name, 0);
    ::close(fd);
}

} // namespace

std::string temporaryName()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(ticks % 1000000007u) + std::string(kSuffix);
}

pid_t writerOfTemporary(std::string_view name)
{
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return 0;
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::size_t first = name.find('-');
    const std::size_t second = first == std::string_view::npos ? first : name.find('-', first + 1);
    if (second == std::string_view::npos)
        return 0;
    const std::string_view pid = name.substr(0, first);
    if (!allDigits(pid) || !allDigits(name.substr(first + 1, second - first - 1)) || !allDigits(name.substr(second + 1)))
        return 0;
    pid_t writer = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), writer);
    if (error != std::errc() || end != pid.data() + pid.size())
        return 0;
    return writer;
}

void removeEndedTemporaries(int folder, std::time_t now)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t writer = writerOfTemporary(entry->d_name);
        if (writer > 0 && hasEnded(writer))
            removeIfUnheld(::dirfd(entries), entry->d_name, now);
    }
    ::closedir(entries);
}

void holdTemporary(int fd)
{
    (void)::flock(fd, LOCK_EX | LOCK_NB);  // a fresh file: no one else can hold it yet
}

} // namespace fig
