#pragma once

#include <string>

namespace fig::faults {

// Some faults need a process of their own: one that runs without root's power over
// permissions, one whose working folder lies on a small file system of its own, or one whose
// file-size limit must not reach the test runner. Such a test runs itself again in a child
// process of this program, which takes its role before Qt starts.
enum class Role { None, Unprivileged, SmallDisk, Isolated };

// The role this process was started in; None in the test runner itself.
Role currentRole();
// Takes the role named in the environment. Called first thing in main, while the process still
// has a single thread (a new user namespace needs that).
void takeRoleFromEnvironment();
// Why the role could not be taken, or "" when it was.
const std::string& roleProblem();

// In the test runner: runs the current test again in a child in `role`, waits for it, and
// reports its failures (or its skip) as this test's. Returns true there; the caller returns.
// In the child: returns false at once and the test goes on, now in its role (or, when the role
// could not be taken, records a skip with the reason and returns true).
bool rerunInChild(Role role);

// The folder the small file system of a SmallDisk child is mounted on.
std::string smallDiskMountPoint();

} // namespace fig::faults
