"""Installing the build that is being tested, as `cmake --install` does for a user."""

import os
import subprocess


def install(prefix, destdir=None):
    """Runs the install step of the build that is being tested."""
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir:
        env["DESTDIR"] = destdir
    done = subprocess.run([os.environ.get("FIGURETAS_CMAKE", "cmake"), "--install", os.environ["FIGURETAS_BUILD_DIR"],
                           "--prefix", prefix], env=env, capture_output=True, timeout=120)
    if done.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + done.stdout.decode() + done.stderr.decode())


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, names in os.walk(root) for f in names)
