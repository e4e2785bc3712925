/*
 * Runs a test again in a child process of the same program, under conditions the test runner
 * cannot take on itself. In the runner, rerunInChild passes the role through environment
 * variables, starts the program with a filter for the current test, and turns the child's output
 * and exit status into this test's result. In the child, takeRoleFromEnvironment has to run before
 * the tests; it sets the role and, on failure, the problem text. The test then reaches
 * rerunInChild again, which sees the role and lets the body go on, or skips it when there is a
 * problem.
 */
#include "ChildRole.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fig::faults {
namespace {

constexpr const char* kRoleVariable = "FIGURETAS_FAULT_ROLE";
constexpr const char* kDiskVariable = "FIGURETAS_FAULT_DISK";
constexpr const char* kDataVariable = "FIGURETAS_DATA_COPY";

// The role is set even when its preparation fails; a text in `problem` is what tells the two cases
// apart.
Role role = Role::None;
std::string problem;

// The runner writes these names into the environment and the child compares against them, so both
// sides must use this one function.
const char* nameOf(Role r)
{
    switch (r) {
    case Role::Unprivileged: return "unprivileged";
    case Role::SmallDisk: return "small-disk";
    case Role::Isolated: return "isolated";
    case Role::None: break;
    }
    return "";
}

// Reads errno, so it must be called before anything else can change it.
std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Marks the running test as skipped; a test's skip can only be recorded from a function that
// returns nothing.
void skipBecause(const std::string& reason) { GTEST_SKIP() << reason; }

void becomeNobody()
{
    if (::geteuid() != 0)
        return;  // already without root's power over permissions
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        problem = "there is no user \"nobody\" to run as";
        return;
    }
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. The chain stops at the first failure, with errno still describing it.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) {
        problem = systemError("cannot become the user nobody");
        return;
    }
    // Changing the user makes the process undumpable, and then the leak checker cannot stop
    // its threads to look at their memory.
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    // Anything kept in the home goes to the temporary folder, where the run clears it away.
    ::setenv("HOME", std::filesystem::temp_directory_path().c_str(), 1);
}

bool writeText(const char* path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    // The text may sit in the stream's buffer until the flush, so a write the kernel refuses shows
    // only here. A file that did not open gives false too.
    return bool(out.flush());
}

void mountSmallDisk()
{
    const std::string point = smallDiskMountPoint();
    if (point.empty()) {
        problem = "no mount point was given";
        return;
    }
    // Read before unshare: inside a new user namespace the ids are unmapped, and the maps below
    // need the outside ones.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root may have a mount namespace of its own directly; anyone else, or root in a container
    // that forbids it, gets one inside a new user namespace where it is root.
    if (uid != 0 || ::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            problem = systemError("cannot have a mount namespace of its own (unshare)");
            return;
        }
        // The kernel accepts a gid_map from an unprivileged process only after setgroups is
        // denied, so that comes first. For uid 1000 the map "0 1000 1" makes one id, 0 inside,
        // stand for 1000 outside.
        if (!writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            problem = "cannot map the user into the new user namespace";
            return;
        }
    }
    // Keeps the mount below from spreading to the namespace this one was copied from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        problem = systemError("cannot make the mounts private");
        return;
    }
    // Room for the installed data and a few drawings; the test fills the rest itself.
    if (::mount("figuretas-fault", point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0755") != 0) {
        problem = systemError("cannot mount a small file system");
        return;
    }
    ::setenv("TMPDIR", point.c_str(), 1);
}

// A copy of the installed data that the user nobody can read, in a folder it can reach: the
// checkout may lie where only root can, in a home folder of mode 0700 or a `mktemp -d` folder.
// Returns the folder, or "" with the reason in `why`.
std::string reachableDataCopy(std::string& why)
{
    namespace fs = std::filesystem;
    // An array and not a literal, since mkdtemp writes the final name over the X's.
    char folder[] = "/tmp/figuretas-data-XXXXXX";
    if (!::mkdtemp(folder)) {
        why = systemError("no folder for a copy of the data");
        return {};
    }
    std::error_code ec;
    // mkdtemp makes the folder with mode 0700, which would shut out the user nobody.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec, ec);
    // If the folder cannot be opened, the iterator is already at its end and `ec` carries the
    // reason past the loop. A subfolder makes copy_file fail, which gives up the whole copy.
    for (const fs::directory_entry& entry : fs::directory_iterator(FIGURETAS_DATA_DIR, ec)) {
        const fs::path to = fs::path(folder) / entry.path().filename();
        if (!ec)
            fs::copy_file(entry.path(), to, ec);
        if (!ec)
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read, ec);
        if (ec)
            break;
    }
    if (ec) {
        // Built before remove_all, which reuses `ec`.
        why = "cannot copy the data from " FIGURETAS_DATA_DIR ": " + ec.message();
        fs::remove_all(folder, ec);
        return {};
    }
    return folder;
}

} // namespace

Role currentRole() { return role; }
const std::string& roleProblem() { return problem; }

std::string smallDiskMountPoint()
{
    const char* p = std::getenv(kDiskVariable);
    return p ? p : "";
}

void takeRoleFromEnvironment()
{
    // No name means this is the test runner: the role stays None and no problem is recorded.
    const char* name = std::getenv(kRoleVariable);
    if (!name || !*name)
        return;
    for (Role r : {Role::Unprivileged, Role::SmallDisk, Role::Isolated})
        if (std::strcmp(name, nameOf(r)) == 0)
            role = r;
    switch (role) {
    case Role::Unprivileged: becomeNobody(); break;
    case Role::SmallDisk: mountSmallDisk(); break;
    case Role::Isolated: break;
    case Role::None: problem = std::string("unknown role ") + name; break;
    }
}

bool rerunInChild(Role wanted)
{
    // In the child, so no further process is started.
    if (role != Role::None) {
        if (problem.empty())
            return false;
        skipBecause("the child could not take its role: " + problem);
        return true;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    std::string mountPoint = (std::filesystem::temp_directory_path() / "figuretas-disk-XXXXXX").string();
    std::vector<std::string> env;
    // Values inherited for the three variables are dropped, so the child finds only those set
    // below.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, kRoleVariable, std::strlen(kRoleVariable)) != 0 &&
            std::strncmp(*e, kDiskVariable, std::strlen(kDiskVariable)) != 0 &&
            std::strncmp(*e, kDataVariable, std::strlen(kDataVariable)) != 0)
            env.emplace_back(*e);
    env.push_back(std::string(kRoleVariable) + "=" + nameOf(wanted));
    std::string dataCopy;
    // Copied by the runner, which still has the rights that the child gives up.
    if (wanted == Role::Unprivileged) {
        std::string why;
        dataCopy = reachableDataCopy(why);
        if (dataCopy.empty()) {
            ADD_FAILURE() << why;
            return true;
        }
        env.push_back(std::string(kDataVariable) + "=" + dataCopy);
    }
    // Removes the copy on every return below; the normal path has waited for the child by then.
    struct RemoveCopy {
        std::string folder;
        ~RemoveCopy()
        {
            std::error_code ec;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ec);
        }
    } removeCopy{dataCopy};
    if (wanted == Role::SmallDisk) {
        if (!::mkdtemp(mountPoint.data())) {
            ADD_FAILURE() << systemError("no mount point");
            return true;
        }
        env.push_back(std::string(kDiskVariable) + "=" + mountPoint);
    }
    // These pointers lead into the strings of `env`, which must not change from here until the
    // child is started.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string self = "/proc/self/exe";
    std::vector<char> exe(4096);
    const ssize_t n = ::readlink(self.c_str(), exe.data(), exe.size() - 1);
    if (n <= 0) {
        ADD_FAILURE() << systemError("cannot find this program");
        return true;
    }
    // readlink does not end the text with a zero; the size passed above left room for it.
    exe[std::size_t(n)] = '\0';
    std::string argFilter = filter;
    char* argv[] = {exe.data(), argFilter.data(), nullptr};

    int out[2];
    // Both ends close by themselves when the child's program starts; the copies made by dup2 as
    // its output and error streams stay open.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << systemError("no pipe");
        return true;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.data(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawn returns the error number itself, so errno is not used here.
    if (spawned != 0) {
        ::close(out[0]);
        ADD_FAILURE() << "cannot start the child: " << std::strerror(spawned);
        return true;
    }
    std::string output;
    char buffer[4096];
    // Reading ends when the last write end closes, which is why the runner has closed its own.
    // Waiting for the child before reading could hang both, with the child blocked on a full pipe.
    for (;;) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, std::size_t(got));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The small disk was mounted in the child's own namespace, so here the folder is still empty
    // and rmdir can remove it.
    if (wanted == Role::SmallDisk)
        ::rmdir(mountPoint.c_str());

    std::printf("---- the same test in a child (%s) ----\n%s---- end of the child ----\n", nameOf(wanted),
                output.c_str());
    const bool exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A run with a skipped test also exits with zero, so only the output tells it from a pass.
    if (exitedZero && output.find("[  SKIPPED ] 1 test") != std::string::npos) {
        skipBecause("the child skipped the test (see its output above)");
        return true;
    }
    // The exit status is not enough: a filter that matches no test exits with zero as well, but
    // does not print that one test passed.
    EXPECT_TRUE(exitedZero && output.find("[  PASSED  ] 1 test.") != std::string::npos)
        << "the child in role " << nameOf(wanted) << " failed; its output is above";
    return true;
}

} // namespace fig::faults
