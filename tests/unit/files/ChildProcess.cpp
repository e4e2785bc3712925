/*
 * Runs a piece of test code in a forked child that first takes on another user, other groups or
 * mounts of its own, and carries the resulting text back to the parent through a pipe. The runners
 * all end in runForked, which takes two steps: the first prepares the child, and any text it
 * returns stops the second from running. The caller therefore gets one string, which may be the
 * body's answer, an exception's text or the reason the child could not be prepared.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace fig::test {
namespace {

// Forks; the child runs `become`, which returns "" when it took its identity or why not, then
// `body`, and sends back what it returned.
std::string runForked(const std::function<std::string()>& become, const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        std::string result = become();
        if (result.empty()) {
            try {
                result = body();
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            }
        }
        std::size_t done = 0;
        // One write may take only part of a long text, so the rest is sent from where it stopped.
        while (done < result.size()) {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[512];
    // End of file comes only once every write end is closed, so the parent closes its own first.
    // Reading before waitpid matters too: a child whose text overfills the pipe would otherwise
    // wait for a reader that is waiting for it.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, std::size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "child died: " + out;
    return out;
}

} // namespace

std::string runInChild(const std::function<std::string()>& body, bool asUnprivileged)
{
    return runForked(
        [&]() -> std::string {
            // The group changes first, because after setuid the process no longer has the right to
            // change it. When the tests do not run as root, nothing changes and the body runs as
            // the current user.
            if (asUnprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return "cannot drop privileges";
            return "";
        },
        body);
}

std::string whyUnprivilegedCannotReach(const std::string& path)
{
    return runInChild(
        [&]() -> std::string {
            std::string folder = "/";
            // Each turn tests the folder found by the turn before, so the last part of the path is
            // never tested: for /tmp/a it asks about / and /tmp, then stops.
            for (std::size_t at = 1; at <= path.size();) {
                if (::access(folder.c_str(), X_OK) != 0)
                    return "user " + std::to_string(::geteuid()) + " may not pass " + folder + ": " + std::strerror(errno);
                const std::size_t slash = path.find('/', at);
                const std::size_t end = slash == std::string::npos ? path.size() : slash;
                folder = path.substr(0, end);
                at = end + 1;
            }
            return "";
        },
        true);
}

std::string runUnprivilegedWithoutProc(const std::function<std::string()>& body)
{
    if (::geteuid() != 0)
        return "skip: needs root to hide /proc";
    return runForked(
        []() -> std::string {
            // The private namespace comes before the mount, so that only this child sees /proc
            // covered, and both come before the change of user, which takes away the right to
            // mount.
            if (const std::string problem = enterPrivateMountNamespace(); !problem.empty())
                return "skip: " + problem;
            if (::mount("sin-proc", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") != 0)
                return std::string("skip: cannot hide /proc: ") + std::strerror(errno);
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                return "cannot drop privileges";
            return "";
        },
        body);
}

bool canBecomeAnyUser()
{
    return ::geteuid() == 0;
}

std::string runAs(const User& user, const std::function<std::string()>& body)
{
    return runForked(
        [&]() -> std::string {
            // Groups go first and the user id last, since the earlier calls need root. Setting the
            // real, effective and saved ids together leaves no way back to root.
            if (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                ::setresgid(user.gid, user.gid, user.gid) != 0 || ::setresuid(user.uid, user.uid, user.uid) != 0)
                return "cannot become user " + std::to_string(user.uid);
            return "";
        },
        body);
}

std::string enterPrivateMountNamespace()
{
    // Read before unshare: inside a new user namespace with no map yet, these calls would no
    // longer give the outer ids that the maps need.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + std::strerror(errno);
        const auto write = [](const char* file, const std::string& text) { return bool(std::ofstream(file) << text); };
        // The kernel refuses a gid_map from an unprivileged process until setgroups is denied, so
        // that file is written first.
        if (!write("/proc/self/setgroups", "deny") || !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "cannot map the user into a new user namespace";
    }
    // Without this, a mount made here could spread back to the parent's namespace where / is
    // shared.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    return "";
}

} // namespace fig::test
