"""What the GNOME and KDE Plasma sessions of the tests share: a folder with its own home,
runtime folder and settings, a private session bus (and, where the desktop wants one, a
private system bus), the desktop's compositor started headless on them with Xwayland, and the
program's desktop entry and icon installed where the desktop looks for them.

Every process runs in a process group of its own and is ended with close(). Nothing of the
machine's own desktop, bus or settings is read or left behind.
"""

import os
import re
import shutil
import subprocess

from harness.processes import WAIT_TIMEOUT, end_group, run, spawn, wait_for


class DesktopUnavailable(Exception):
    """The desktop cannot run on this machine; the message says why, for the test to print."""


def help_text(command):
    """What a program prints for --help, for telling its versions' flags apart."""
    try:
        done = run([command, "--help"], timeout=20)
    except (OSError, subprocess.TimeoutExpired) as e:
        raise DesktopUnavailable(f"{command} --help failed: {e}")
    return (done.stdout + done.stderr).decode(errors="replace")


X_SOCKETS = "/tmp/.X11-unix"


def make_x_socket_folder():
    """Makes the folder of the X servers' sockets, world-writable and sticky, where the
    system's start-up has not (a fresh /tmp in a container). gnome-shell 48 refuses to start
    Xwayland without it, and kwin 6 opens no X socket; their earlier versions made it
    themselves."""
    if not os.path.isdir(X_SOCKETS):
        os.makedirs(X_SOCKETS, exist_ok=True)
        os.chmod(X_SOCKETS, 0o1777)


class Bus:
    """A D-Bus daemon of the test's own, listening on a socket in the runtime folder. Both kinds
    use the session configuration: a desktop only needs to reach a system bus, not to find the
    machine's system services on it."""

    def __init__(self, folder, name, env):
        self.path = os.path.join(folder, name)
        self.address = "unix:path=" + self.path
        self.log_path = os.path.join(folder, name + ".log")
        with open(self.log_path, "wb") as log:
            self.proc = spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog",
                               "--address=" + self.address], env=env, stdin=subprocess.DEVNULL,
                              stdout=log, stderr=subprocess.STDOUT)
        if not wait_for(lambda: os.path.exists(self.path) or self.proc.poll() is not None) or self.proc.poll() is not None:
            self.close()
            raise DesktopUnavailable(f"dbus-daemon did not start: {open(self.log_path).read()}")

    def close(self):
        end_group(self.proc, grace=2)


class DesktopSession:
    """The base of the two desktops. A subclass sets name, xdg_desktop and socket, and starts its
    compositor in _start_compositor(env)."""

    name = "desktop"
    xdg_desktop = ""
    socket = "figuretas-desktop"
    width, height = 1280, 1024
    # What the desktop's session manager adds to every program's environment.
    session_variables = {}

    def __init__(self, folder, applications=(), cpus=None):
        """applications: (desktop entry path, {icon size: png path}, icon name, program) to
        install as a user's installed program would be, before the desktop starts: the entry,
        its icons, and the program under the name the entry's Exec line gives, on the PATH.
        cpus, a taskset list, keeps the compositor on those CPUs, as the benchmarks want."""
        self.cpus = cpus
        self.home = os.path.join(folder, self.name)
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.config = os.path.join(self.home, "config")
        self.data = os.path.join(self.home, "data")
        os.makedirs(self.config)
        self.bin = os.path.join(self.home, "bin")
        os.makedirs(self.bin)
        for application in applications:
            self._install(*application)
        self.log_path = os.path.join(self.home, "log.txt")
        self._closers = []
        self.proc = None
        base = {
            "PATH": self.bin + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": self.data,
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_DIRS": os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share"),
            "XDG_CURRENT_DESKTOP": self.xdg_desktop,
            "XDG_SESSION_TYPE": "wayland",
            "LANG": "C.UTF-8",
        }
        try:
            make_x_socket_folder()
            self.session_bus = Bus(self.runtime, "bus", base)
            self._closers.append(self.session_bus.close)
            base["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus.address
            self.env_base = base
            self._start_compositor(dict(base))
            self._closers.insert(0, lambda: end_group(self.proc, leader_first=True))
            if not wait_for(lambda: os.path.exists(os.path.join(self.runtime, self.socket)) or self.proc.poll() is not None,
                            timeout=60):
                raise DesktopUnavailable(f"{self.name} did not open its socket:\n{self.log()[-3000:]}")
            if self.proc.poll() is not None:
                raise DesktopUnavailable(f"{self.name} ended at start-up:\n{self.log()[-3000:]}")
            self.display, self.xauthority = self._wait_xwayland()
            self._ready()
        except BaseException:
            self.close()
            raise

    def _install(self, entry, icons, icon_name, program):
        applications = os.path.join(self.data, "applications")
        os.makedirs(applications, exist_ok=True)
        shutil.copy(entry, applications)
        # A desktop entry whose program is not on the PATH is ignored by GNOME.
        with open(entry) as f:
            command = re.search(r"^Exec=(\S+)", f.read(), re.M).group(1)
        os.symlink(program, os.path.join(self.bin, command))
        for size, png in icons.items():
            folder = os.path.join(self.data, "icons", "hicolor", f"{size}x{size}", "apps")
            os.makedirs(folder, exist_ok=True)
            shutil.copy(png, os.path.join(folder, icon_name + ".png"))

    def _spawn_compositor(self, command, env):
        if self.cpus:
            command = ["taskset", "-c", self.cpus, *command]
        with open(self.log_path, "ab") as log:
            self.proc = spawn(command, cwd=self.home, env=env, stdin=subprocess.DEVNULL,
                              stdout=log, stderr=subprocess.STDOUT)

    def _wait_xwayland(self):
        """The Xwayland display and its authority file (None when it needs none)."""
        raise NotImplementedError

    def _ready(self):
        """Waits until the desktop is ready for windows; connects the input and screenshots."""

    def _try_screenshot(self):
        """A screenshot, or None while the desktop cannot take one yet."""
        try:
            return self.screenshot()
        except Exception:
            return None

    def click(self, x, y, button=1):
        self.press(x, y, button)
        self.release(x, y, button)

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def client_env(self, platform):
        """What a program started in this session gets: both display systems, as a real
        session offers them, and the session's own bus. platform None leaves Qt's choice
        (or the program's) alone."""
        env = {
            "WAYLAND_DISPLAY": self.socket,
            "XDG_RUNTIME_DIR": self.runtime,
            "DISPLAY": self.display,
            "XAUTHORITY": self.xauthority,
            "XDG_CURRENT_DESKTOP": self.xdg_desktop,
            "XDG_SESSION_TYPE": "wayland",
            "XDG_DATA_DIRS": self.env_base["XDG_DATA_DIRS"],
            "XDG_DATA_HOME": self.data,
            "XDG_CONFIG_HOME": self.config,
            "QT_QPA_PLATFORM": platform,
            **self.session_variables,
        }
        return env

    def xwayland_display_from_log(self, pattern):
        found = wait_for(lambda: re.search(pattern, self.log()), timeout=WAIT_TIMEOUT)
        if not found:
            raise DesktopUnavailable(f"{self.name} never said which X display Xwayland serves:\n{self.log()[-3000:]}")
        return found.group(1)

    def x_display_files_left(self):
        """The lock file and socket of the session's X display where they outlived the session:
        the compositor made them and writes its own process id in the lock."""
        number = self.display[1:]
        lock = f"/tmp/.X{number}-lock"
        try:
            with open(lock) as f:
                owner = int(f.read().strip())
        except (OSError, ValueError):
            return []
        # A lock naming another process belongs to a server that took the display since.
        if owner != self.proc.pid:
            return []
        return [path for path in (lock, os.path.join(X_SOCKETS, "X" + number)) if os.path.exists(path)]

    def close(self):
        for closer in self._closers:
            try:
                closer()
            except Exception:
                pass
        self._closers = []
