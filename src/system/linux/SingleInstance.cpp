#include "../SingleInstance.h"

#include "../ComeForwardMessage.h"
#include "files/SystemReasons.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fig::sys {
namespace {

using Clock = std::chrono::steady_clock;

// A program that holds the claim listens a few microseconds later; a start that finds the
// lock taken tries to reach it for this long before it gives up on a program that never
// listens.
constexpr auto kReachWait = std::chrono::seconds(2);
constexpr auto kReachRetry = std::chrono::milliseconds(5);
// The running program answers from its event loop; one busy with a long save answers late,
// and then the request waits in its socket until it gets to it.
constexpr auto kAnswerWait = std::chrono::seconds(5);
// A start writes its whole request at once, before the program reads it.
constexpr int kReadWaitMs = 200;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A folder no one but this user may enter or change: the user's, and closed to group and
// others. A link in its place is refused, as is a folder another user made first.
bool isPrivateFolder(const std::string& path, std::string& reason)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        reason = path + ": " + systemReason(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        reason = path + " no es una carpeta privada de este usuario";
        return false;
    }
    return true;
}

bool makePrivateFolder(const std::string& path, std::string& reason)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = path + ": " + systemReason(errno);
        return false;
    }
    return isPrivateFolder(path, reason);
}

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

std::string hex(unsigned long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", value);
    return text;
}

bool fillAddress(sockaddr_un& address, const std::string& path)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::chrono::milliseconds left(Clock::time_point deadline)
{
    const auto now = Clock::now();
    return now >= deadline ? std::chrono::milliseconds(0)
                           : std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
}

bool writeAll(int fd, std::string_view text, Clock::time_point deadline)
{
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n > 0) {
            text.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, int(left(deadline).count())) > 0)
                continue;
        }
        return false;
    }
    return true;
}

// What the other end wrote until it shut its side, or until `limit` bytes or the deadline;
// nothing when it sent more than `limit` or never finished.
std::optional<std::string> readToEnd(int fd, std::size_t limit, Clock::time_point deadline)
{
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            return text;
        if (n > 0) {
            text.append(buffer, std::size_t(n));
            if (text.size() > limit)
                return std::nullopt;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left(deadline).count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
    }
}

class LinuxInstance final : public SingleInstance {
public:
    LinuxInstance(Descriptor lock, Descriptor listener, std::string socketPath, ino_t socketInode)
        : lock_(std::move(lock)), listener_(std::move(listener)), socketPath_(std::move(socketPath)),
          socketInode_(socketInode)
    {
    }

    ~LinuxInstance() override
    {
        // The socket goes while the lock is still held, so that no later program's socket
        // of the same name is removed; one that someone replaced stays.
        struct stat st {};
        if (::lstat(socketPath_.c_str(), &st) == 0 && st.st_ino == socketInode_)
            ::unlink(socketPath_.c_str());
    }

    int requestDescriptor() const override { return listener_.get(); }

    std::optional<ComeForward> takeRequest() override
    {
        Descriptor start(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!start)
            return std::nullopt;
        // Only this user can reach the folder the socket lies in; a start of another user
        // that got in all the same is not listened to.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(start.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
            return std::nullopt;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kReadWaitMs);
        const auto text = readToEnd(start.get(), kLongestRequest, deadline);
        auto request = text ? decodeRequest(*text) : std::nullopt;
        if (request)
            writeAll(start.get(), kTaken, deadline);
        return request;
    }

    void publishWindow(std::uintptr_t) override
    {
        // A later start asks this program, which brings its own window forward.
    }

private:
    Descriptor lock_;
    Descriptor listener_;
    std::string socketPath_;
    ino_t socketInode_;
};

enum class Reach { Taken, Gone, Unreachable };

// Hands the request to the program listening at `socketAddress`: Taken once it says so or
// while it is too busy to answer, Gone when it ended without taking it, Unreachable while
// nothing listens there.
Reach askRunningProgram(const std::string& socketAddress, const ComeForward& request)
{
    sockaddr_un address{};
    fillAddress(address, socketAddress);
    Descriptor s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!s || ::connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Reach::Unreachable;
    const auto deadline = Clock::now() + kAnswerWait;
    if (!writeAll(s.get(), encodeRequest(request), deadline))
        return Reach::Gone;
    ::shutdown(s.get(), SHUT_WR);
    for (;;) {
        pollfd p{s.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left(deadline).count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // A program that holds the request but is busy gets to it later, from its socket.
        if (ready == 0)
            return Reach::Taken;
        break;
    }
    const auto answer = readToEnd(s.get(), kTaken.size(), deadline);
    return answer && *answer == kTaken ? Reach::Taken : Reach::Gone;
}

// Listens on the socket at `socketPath`, bound through `socketAddress`, for later starts;
// the lock is held, so a socket there is a dead program's.
std::optional<std::pair<Descriptor, ino_t>> listenAt(const std::string& socketAddress, const std::string& socketPath,
                                                     std::string& reason)
{
    sockaddr_un address{};
    fillAddress(address, socketAddress);
    ::unlink(socketPath.c_str());
    Descriptor s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    struct stat st {};
    if (!s || ::bind(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(s.get(), 16) != 0 || ::lstat(socketPath.c_str(), &st) != 0) {
        reason = socketPath + ": " + systemReason(errno);
        return std::nullopt;
    }
    return std::pair(std::move(s), st.st_ino);
}

} // namespace

std::string SingleInstance::claimPlace(std::string& reason)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (isAbsolute(runtime) && isPrivateFolder(runtime, reason)) {
        const std::string place = std::string(runtime) + "/figuretas";
        return makePrivateFolder(place, reason) ? place : std::string();
    }
    // Without a runtime folder of the user's own (a session started by su, a service), a
    // folder of the user's own in the temporary folder; one that another user made first
    // under that name is not used.
    const char* temporary = std::getenv("TMPDIR");
    const std::string place = std::string(isAbsolute(temporary) ? temporary : "/tmp") + "/figuretas-"
                              + std::to_string(::geteuid());
    return makePrivateFolder(place, reason) ? place : std::string();
}

SingleInstance::Claim SingleInstance::claimWorkingFolder(const std::function<ComeForward()>& thisStart,
                                                         const std::string& givenPlace)
{
    Claim claim;
    std::string reason;
    const std::string place = givenPlace.empty() ? claimPlace(reason) : givenPlace;
    const std::string unchecked = "no se comprueba si ya está abierto en esta carpeta: ";
    if (place.empty()) {
        claim.reason = unchecked + reason;
        return claim;
    }
    // The folder itself, whichever path led to it.
    struct stat folder {};
    if (::stat(".", &folder) != 0) {
        claim.reason = unchecked + systemReason(errno);
        return claim;
    }
    const std::string leaf = "carpeta-" + hex(folder.st_dev) + "-" + hex(folder.st_ino);
    const std::string name = place + "/" + leaf;
    const std::string socketPath = name + ".socket";
    // A socket's address holds 107 bytes at most, fewer than a runtime folder's path may
    // take; a longer one is reached through the descriptor of the place, whose link in
    // /proc leads to it.
    Descriptor placeFolder(::open(place.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!placeFolder) {
        claim.reason = unchecked + place + ": " + systemReason(errno);
        return claim;
    }
    sockaddr_un address{};
    const std::string socketAddress = fillAddress(address, socketPath)
                                          ? socketPath
                                          : "/proc/self/fd/" + std::to_string(placeFolder.get()) + "/" + leaf + ".socket";
    Descriptor lock(::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) {
        claim.reason = unchecked + name + ".lock: " + systemReason(errno);
        return claim;
    }

    const auto deadline = Clock::now() + kReachWait;
    std::optional<ComeForward> request;
    for (;;) {
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
            auto listener = listenAt(socketAddress, socketPath, reason);
            if (!listener) {
                claim.reason = unchecked + reason;
                return claim;
            }
            claim.outcome = Outcome::First;
            claim.instance = std::make_unique<LinuxInstance>(std::move(lock), std::move(listener->first), socketPath,
                                                             listener->second);
            return claim;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            claim.reason = unchecked + name + ".lock: " + systemReason(errno);
            return claim;
        }
        if (!request)
            request = thisStart();
        const Reach reach = askRunningProgram(socketAddress, *request);
        if (reach == Reach::Taken) {
            claim.outcome = Outcome::Asked;
            return claim;
        }
        // A program that ended before it took the request has left the lock free: the
        // next round takes it. One that holds the lock and has not begun to listen yet
        // does so at once.
        if (Clock::now() >= deadline) {
            claim.outcome = Outcome::Unanswered;
            claim.reason = "ya está abierto en esta carpeta, pero no contesta (" + socketPath + ")";
            return claim;
        }
        if (reach == Reach::Unreachable)
            std::this_thread::sleep_for(kReachRetry);
    }
}

} // namespace fig::sys
