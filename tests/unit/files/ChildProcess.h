#pragma once

#include <functional>
#include <string>

namespace fig::test {

// Runs `body` in a forked child and returns the text it returned. Tests use it for what must
// not touch the test process: resource limits, and dropping root's privileges so that file
// permissions apply (root ignores them). With `asUnprivileged` set and the test running as
// root, the child first becomes the unprivileged user 65534.
std::string runInChild(const std::function<std::string()>& body, bool asUnprivileged = false);

} // namespace fig::test
