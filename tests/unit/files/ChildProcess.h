#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fig::test {

// Runs `body` in a forked child and returns the text it returned. Tests use it for what must
// not touch the test process: resource limits, and dropping root's privileges so that file
// permissions apply (root ignores them). With `asUnprivileged` set and the test running as
// root, the child first becomes the unprivileged user 65534.
std::string runInChild(const std::function<std::string()>& body, bool asUnprivileged = false);

// Why the unprivileged user of runInChild could not reach `path`: "" when it can pass every
// folder from / down to it, else the first folder on the way it may not pass. In a system
// whose / or temporary folder only root may enter (a root folder made by mktemp -d, a TMPDIR
// under a folder of mode 0700), every save by that user fails there with "no tiene permiso",
// as the system itself answers, and a test of any other reason cannot run.
std::string whyUnprivilegedCannotReach(const std::string& path);

// Runs `body` as runInChild does for the unprivileged user, in a system whose /proc is not
// mounted, as in a plain chroot: the child gets mounts of its own and an empty folder over
// /proc. Only root can; "skip: " and the reason otherwise.
std::string runUnprivilegedWithoutProc(const std::function<std::string()>& body);

// A user id with its group and its supplementary groups.
struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// Users of a school's machine that no account on the test machine has: two pupils, both in
// the class group, and a third person outside it.
inline const User kPupil{65534, 65534, {6500}};
inline const User kOtherPupil{65533, 65533, {6500}};
inline const User kOutsider{65532, 65532, {}};
inline constexpr gid_t kClassGroup = 6500;

// Whether this process may become any user (it is root); tests that need several users skip
// otherwise.
bool canBecomeAnyUser();

// Runs `body` in a forked child that has become `user`, with exactly its groups.
std::string runAs(const User& user, const std::function<std::string()>& body);

// In a forked child: gives it mounts of its own, which vanish with it, directly for root and
// inside a new user namespace for anyone else. "" when it could, or why not.
std::string enterPrivateMountNamespace();

} // namespace fig::test
