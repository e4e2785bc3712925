"""A private Xvfb server for the start-up tests, and the few things they do on it: find windows
by name, press a key, and use a window's close box.

Every process started here leads a process group of its own and dies with the test runner, so a
failing or killed run leaves no server and no program behind."""

import ctypes
import os
import re
import select
import signal
import subprocess
import time

import Xlib.X
import Xlib.display
import Xlib.protocol.event

# Only keeps a broken run from hanging; nothing here measures speed. The sanitizer build
# starts several times slower than the ordinary one.
TIMEOUT = 30

_libc = ctypes.CDLL("libc.so.6", use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_runner():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(args, **kwargs):
    """Starts a process as the leader of a new process group that dies with the runner."""
    return subprocess.Popen(args, start_new_session=True, preexec_fn=_die_with_runner, **kwargs)


def end(proc):
    """Ends a process started by spawn(), and whatever it started, by its group id."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if proc.poll() is not None:
            break
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            break
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            pass


def wait_for(probe, timeout=TIMEOUT, interval=0.05):
    """Calls probe until it gives something true and returns that; None after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class Display:
    """Xvfb on a display number it picks itself (-displayfd), with no window manager."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], TIMEOUT)
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        except BaseException:
            end(self.server)
            raise
        finally:
            os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.x = Xlib.display.Display(self.name)

    def close(self):
        try:
            self.x.close()
        finally:
            end(self.server)

    def env(self):
        return {"DISPLAY": self.name}

    def windows(self, pattern):
        """Every window, mapped or not, whose name matches the regular expression."""
        found = []
        stack = [self.x.screen().root]
        while stack:
            w = stack.pop()
            try:
                name = w.get_wm_name()
                children = w.query_tree().children
            except Exception:
                continue  # the window went away while we looked
            if isinstance(name, bytes):
                name = name.decode("latin-1")
            if name and re.search(pattern, name):
                found.append(w)
            stack.extend(children)
        return found

    def shown(self, pattern):
        """The windows whose name matches and that are on the screen, not just created."""
        viewable = []
        for w in self.windows(pattern):
            try:
                if w.get_attributes().map_state == Xlib.X.IsViewable:
                    viewable.append(w)
            except Exception:
                pass  # the window went away while we looked
        return viewable

    def press(self, window, keysym_name):
        """A key pressed and released through the X test extension, on a focused window."""
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window.id)], env={**os.environ, **self.env()},
                       check=True, timeout=TIMEOUT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "key", keysym_name], env={**os.environ, **self.env()},
                       check=True, timeout=TIMEOUT)

    def close_box(self, window):
        """What a window manager sends when the user uses the window's close box."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = Xlib.protocol.event.ClientMessage(window=window, client_type=protocols,
                                                  data=(32, [delete, Xlib.X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=Xlib.X.NoEventMask)
        self.x.flush()
