"""The built program running on a private X server, in a working folder of its own, driven
only through real X input at the controls' places on its windows."""

import os
import shutil
import subprocess
import tempfile

import controls
import texts
from xsession import WAIT_TIMEOUT, end_group, spawn, wait_for


def program_path():
    return os.environ["FIGURETAS_EXE"]


def data_path():
    return os.environ["FIGURETAS_DATA"]


def base_environment(xserver, runtime_dir, **extra):
    """What a desktop session would give the program, with the audio driver of the test."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": runtime_dir,
        "LANG": "C.UTF-8",
        "XDG_RUNTIME_DIR": runtime_dir,
        "QT_QPA_PLATFORM": "xcb",
        "SDL_AUDIODRIVER": "dummy",
    }
    env.update(xserver.env())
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


class WorkFolder:
    """A working folder with a copy of the installed data in bases/ and an empty Dibujos/;
    with bases=False it is only a place for the logs, for a launcher that picks its own."""

    def __init__(self, without=(), drawings=True, bases=True):
        self._dir = tempfile.TemporaryDirectory(prefix="figuretas-e2e-")
        self.path = self._dir.name
        if bases:
            os.mkdir(self.file("bases"))
            for name in os.listdir(data_path()):
                if name not in without:
                    shutil.copy(os.path.join(data_path(), name), self.file("bases", name))
        if drawings and bases:
            os.mkdir(self.file("Dibujos"))
        self.runtime = self.file("runtime")
        os.mkdir(self.runtime, 0o700)

    def file(self, *parts):
        return os.path.join(self.path, *parts)

    def close(self):
        self._dir.cleanup()


class Program:
    """One run of the program; close() ends it and everything it started."""

    def __init__(self, xserver, folder, executable=None, args=(), env=None):
        self.x = xserver
        self.folder = folder
        self.stdout_path = folder.file("stdout.txt")
        self.stderr_path = folder.file("stderr.txt")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = spawn([executable or program_path(), *args], cwd=folder.path,
                              env=env or base_environment(xserver, folder.runtime),
                              stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        self.window = None
        self.origin = (0, 0)

    def close(self):
        end_group(self.proc)

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_exit(self, timeout=WAIT_TIMEOUT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    # The main window.

    def wait_main_window(self, timeout=WAIT_TIMEOUT):
        """Waits for the main window to be mapped and notes where its client area lies."""
        self.window = self.x.wait_window(texts.MAIN_CAPTION_RE, timeout)
        if self.window is not None:
            self.origin = self.x.geometry(self.window)[:2]
        return self.window

    def main_window_shown(self):
        return bool(self.x.windows(texts.MAIN_CAPTION_RE))

    def at(self, x, y, scale=1, nudge=0):
        """Screen position of window pixel (x, y); on a scaled screen the window's logical
        pixel (x, y) starts at physical pixel (scale * x, scale * y) of the window, and
        nudge moves that many physical pixels further into it."""
        return self.origin[0] + scale * x + nudge, self.origin[1] + scale * y + nudge

    def click(self, name, table=controls.MAIN, scale=1, repeat=1):
        x, y = controls.centre(table[name])
        self.x.click(*self.at(x, y, scale), repeat=repeat)

    def on_drawing(self, x, y, scale=1, nudge=0):
        left, top = controls.DRAWING[:2]
        return self.at(left + x, top + y, scale, nudge)

    def stroke(self, start, end, scale=1, nudge=0):
        """A left-button drag on the drawing area, from one drawing pixel to another."""
        self.x.press(*self.on_drawing(*start, scale, nudge))
        self.x.move(*self.on_drawing((start[0] + end[0]) // 2, (start[1] + end[1]) // 2, scale, nudge))
        self.x.release(*self.on_drawing(*end, scale, nudge))

    def right_click_drawing(self, x, y, scale=1, nudge=0):
        self.x.click(*self.on_drawing(x, y, scale, nudge), button=3)

    def set_name(self, name):
        """Clicks into the name box, selects all its text and types the new name over it."""
        self.click("Edit1")
        self.x.key("ctrl+a")
        self.x.type(name)

    def read_status(self, scale=1):
        """The status line's text, as a person copies it: click into it, select all, copy."""
        self.click("Edit2", scale=scale)
        self.x.key("ctrl+a", "ctrl+c")
        return self.x.clipboard()

    def wait_status(self, expected, scale=1, timeout=WAIT_TIMEOUT):
        """Reads the status line until it shows the expected text; returns the last text read."""
        last = [None]

        def probe():
            last[0] = self.read_status(scale)
            return last[0] == expected

        wait_for(probe, timeout, interval=0.1)
        return last[0]

    def drawing_on_screen(self, scale=1):
        """What the drawing area shows, in physical pixels."""
        left, top = self.at(*controls.DRAWING[:2], scale)
        size = controls.DRAWING[2] * scale
        return self.x.screenshot(left, top, size, size)

    # Message boxes.

    def wait_box(self, timeout=WAIT_TIMEOUT):
        return self.x.wait_window(texts.BOX_CAPTION_RE, timeout)

    def dismiss_box(self, timeout=WAIT_TIMEOUT):
        """Presses Return on the open message box and waits until it has gone."""
        box = self.wait_box(timeout)
        if box is None:
            return False
        self.x.key("Return")
        return bool(wait_for(lambda: not self.x.windows(texts.BOX_CAPTION_RE), timeout))
