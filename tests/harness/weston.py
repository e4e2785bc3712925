"""A Wayland compositor for one test: weston on its headless backend, drawing with pixman into
memory, with its own runtime folder and socket, and the screenshots its debug mode allows.

weston's headless backend has no input devices and nothing outside the compositor can press
a key or a button on it, nor ask it to close a window: a test can show what is drawn, and
end the compositor.
"""

import glob
import os
import subprocess
import tempfile

from PIL import Image

from harness.processes import end_group, run, spawn, wait_for

SOCKET = "figuretas-wayland"


class Weston:
    def __init__(self, folder, width=1024, height=768):
        self.width, self.height = width, height
        self.home = os.path.join(folder, "weston")
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.log_path = os.path.join(self.home, "log.txt")
        self._env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "C.UTF-8",
        }
        # --debug lets weston-screenshooter take pictures; --idle-time=0 keeps the screen
        # from blanking while the test waits.
        with open(self.log_path, "wb") as log:
            self.proc = spawn(["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                               f"--socket={SOCKET}", f"--width={width}", f"--height={height}", "--idle-time=0"],
                              cwd=self.home, env=self._env, stdin=subprocess.DEVNULL, stdout=log,
                              stderr=subprocess.STDOUT)
        if not wait_for(lambda: os.path.exists(os.path.join(self.runtime, SOCKET)) or self.proc.poll() is not None):
            self.close()
            raise RuntimeError("weston did not open its socket:\n" + self.log())
        if self.proc.poll() is not None:
            raise RuntimeError("weston ended at start-up:\n" + self.log())

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def env(self):
        """What a client needs to reach this compositor, and no X server."""
        return {"WAYLAND_DISPLAY": SOCKET, "XDG_RUNTIME_DIR": self.runtime, "DISPLAY": None}

    def screenshot(self):
        """The whole output as an RGB picture, as weston-screenshooter saves it."""
        with tempfile.TemporaryDirectory(dir=self.home) as shots:
            done = run(["weston-screenshooter"], cwd=shots, env=dict(self._env, WAYLAND_DISPLAY=SOCKET))
            files = glob.glob(os.path.join(shots, "*.png"))
            if done.returncode != 0 or not files:
                raise RuntimeError(f"weston-screenshooter failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
            with Image.open(files[0]) as picture:
                return picture.convert("RGB")

    def close(self, grace=5):
        end_group(self.proc, grace)


def find_picture(haystack, needle, probe_row):
    """Where the needle picture appears whole in the haystack, as (x, y), or None. Rows are
    compared as bytes: the probe row is searched for, then every row checked at each hit."""
    hw, hh = haystack.size
    nw, nh = needle.size
    hay = haystack.tobytes()
    need = needle.tobytes()
    row_bytes, hay_row_bytes = nw * 3, hw * 3
    probe = need[probe_row * row_bytes:(probe_row + 1) * row_bytes]
    for y in range(probe_row, hh - nh + probe_row + 1):
        line = hay[y * hay_row_bytes:(y + 1) * hay_row_bytes]
        start = line.find(probe)
        while start >= 0:
            if start % 3 == 0:
                x, top = start // 3, y - probe_row
                if all(hay[(top + r) * hay_row_bytes + x * 3:(top + r) * hay_row_bytes + x * 3 + row_bytes]
                       == need[r * row_bytes:(r + 1) * row_bytes] for r in range(nh)):
                    return x, top
            start = line.find(probe, start + 1)
    return None
