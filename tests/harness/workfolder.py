"""The working folder the program runs in, prepared as an installation prepares it, and the
environment a desktop session gives the program there."""

import os
import shutil
import tempfile

# The program's data: the build under test names it; by hand it is the checkout's own.
DATA = os.environ.get("FIGURETAS_DATA") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "data", "bases")


class WorkFolder:
    """A temporary working folder with a copy of the data in bases/ and an empty Dibujos/,
    and a private runtime folder that is also the program's home; with bases=False it is
    only a place for the logs, for the installed program, which prepares its own working folder."""

    def __init__(self, without=(), drawings=True, bases=True, data=None):
        self._dir = tempfile.TemporaryDirectory(prefix="figuretas-")
        self.path = self._dir.name
        data = data or DATA
        if bases:
            os.mkdir(self.file("bases"))
            for name in os.listdir(data):
                if name not in without:
                    shutil.copy(os.path.join(data, name), self.file("bases", name))
        if drawings and bases:
            os.mkdir(self.file("Dibujos"))
        self.runtime = self.file("runtime")
        os.mkdir(self.runtime, 0o700)

    def file(self, *parts):
        return os.path.join(self.path, *parts)

    def close(self):
        self._dir.cleanup()


def environment(runtime, display=None, **extra):
    """What a desktop session gives the program, with a silent audio driver and no session
    bus: every library fails to reach the bus at once and starts none of its own, where an
    unset address would have D-Bus launch a daemon that outlives the run. Extra names set
    or, given as None, remove a variable."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": runtime,
        "LANG": "C.UTF-8",
        "XDG_RUNTIME_DIR": runtime,
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(runtime, "no-bus"),
        "QT_QPA_PLATFORM": "xcb",
        "SDL_AUDIODRIVER": "dummy",
    }
    if display:
        env["DISPLAY"] = display
    # A build with sanitizers reads its options, leak suppressions included, from these.
    for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    for name, value in extra.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env
