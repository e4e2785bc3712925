"""A private X server (Xvfb) on a display number it picks itself, and the mouse, keyboard and
screen a person would use on it."""

import os
import select
import subprocess
import time

import Xlib.X
import Xlib.XK
import Xlib.display
from PIL import Image

from harness.processes import COMMAND_TIMEOUT, WAIT_TIMEOUT, end_group, run, spawn, wait_for


class XServer:
    """An Xvfb server on a display number it picks itself, with no window manager."""

    def __init__(self, width=1024, height=768, log_path=os.devnull, cpus=None):
        """cpus, a taskset list, keeps the server on those CPUs, as the benchmarks want."""
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        # -displayfd makes the server choose a free display and write its number once it
        # accepts connections, so parallel runs never race for a display; -noreset keeps it
        # from resetting whenever its last client leaves, which a timed start-up would feel.
        command = ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                   "-nolisten", "tcp", "-noreset"]
        if cpus:
            command = ["taskset", "-c", cpus, *command]
        with open(log_path, "ab") as log:
            self.proc = spawn(command, pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        os.close(write_end)
        try:
            self.display = ":" + self._read_display_number(read_end)
        except Exception:
            end_group(self.proc)
            raise
        finally:
            os.close(read_end)
        self._xlib = Xlib.display.Display(self.display)
        self._add_spanish_letters()

    def _add_spanish_letters(self):
        """Gives the keyboard keys of their own for the Spanish letters, as a Spanish
        keyboard has. Without them xdotool types such a letter by rebinding a spare key just
        for that key press, which the program may read with the old binding and lose."""
        d = self._xlib
        first = d.display.info.min_keycode
        mapping = d.get_keyboard_mapping(first, d.display.info.max_keycode - first + 1)
        # Keycode 8 is left alone: some clients treat the lowest keycode specially.
        free = [first + i for i, keysyms in enumerate(mapping) if not any(keysyms) and first + i > 8]
        letters = "ñáéíóúü"
        if len(free) < len(letters) + 4:
            return
        # Latin-1 letters have keysyms equal to their code points; column 1 is with Shift.
        for keycode, letter in zip(free, letters):
            d.change_keyboard_mapping(keycode, [(ord(letter), ord(letter.upper()))])
        d.sync()

    def _read_display_number(self, fd):
        text = b""
        deadline = time.monotonic() + WAIT_TIMEOUT
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
                raise RuntimeError("Xvfb did not report its display")
            chunk = os.read(fd, 64)
            if not chunk:
                raise RuntimeError("Xvfb exited before reporting its display")
            text += chunk
        return text.decode().strip()

    def close(self):
        try:
            self._xlib.close()
        except Exception:
            pass
        end_group(self.proc)

    def env(self):
        return {"DISPLAY": self.display}

    def run(self, *args, check=True):
        """Runs an X client to completion on this display and returns its standard output."""
        done = run(list(args), env=dict(os.environ, DISPLAY=self.display), timeout=COMMAND_TIMEOUT)
        if check and done.returncode != 0:
            raise RuntimeError(f"{args[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
        return done.stdout

    def use_layout(self, layout):
        """Gives the keyboard a national layout, as the desktop's keyboard setting does; the
        Spanish letters of the default keyboard make way for the layout's own keys."""
        self.run("setxkbmap", "-layout", layout)

    def keycode_of(self, keysym_name):
        """The keycode and shift level (0 plain, 1 with Shift, 2 with AltGr, 3 with both) of
        the key that types a keysym on the keyboard's current layout, or None when none does."""
        # The dead keys' names are in a group of keysyms python-xlib does not load itself.
        Xlib.XK.load_keysym_group("xkb")
        keysym = Xlib.XK.string_to_keysym(keysym_name)
        if keysym == Xlib.X.NoSymbol:
            raise ValueError(f"no keysym is named {keysym_name}")
        d = self._xlib
        first = d.display.info.min_keycode
        # Asked afresh: the layout may have changed since this connection read it.
        mapping = d.get_keyboard_mapping(first, d.display.info.max_keycode - first + 1)
        for offset, keysyms in enumerate(mapping):
            # Columns 0 and 1 are the first group's plain and shifted keysyms; 4 and 5 its
            # AltGr levels, as xkb lays the core map out.
            for column, level in ((0, 0), (1, 1), (4, 2), (5, 3)):
                if column < len(keysyms) and keysyms[column] == keysym:
                    return first + offset, level
        return None

    # The pointer and the keyboard, through the XTEST extension as real input.

    def move(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def click(self, x, y, button=1, repeat=1):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(repeat), "--delay", "60", str(button))

    def press(self, x, y, button=1):
        self.run("xdotool", "mousemove", str(x), str(y), "mousedown", str(button))

    def release(self, x, y, button=1):
        self.run("xdotool", "mousemove", str(x), str(y), "mouseup", str(button))

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "30", text)

    # Windows.

    def windows(self, name_regex, visible=True):
        """Ids of the windows whose name matches, only mapped ones unless visible is False."""
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name_regex]
        out = self.run(*args, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name_regex, timeout=WAIT_TIMEOUT):
        found = wait_for(lambda: self.windows(name_regex), timeout)
        return found[0] if found else None

    def geometry(self, window):
        """(x, y, width, height) of a window's own area on the screen, inside any frame a
        window manager put around it (xdotool misplaces framed windows)."""
        target = self._xlib.create_resource_object("window", window)
        origin = self._xlib.screen().root.translate_coords(target, 0, 0)
        size = target.get_geometry()
        return origin.x, origin.y, size.width, size.height

    def name_of(self, window):
        return self.run("xdotool", "getwindowname", str(window)).decode("utf-8").rstrip("\n")

    def focused_window(self):
        """The id of the window that holds the keyboard focus."""
        focus = self._xlib.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    def close_window(self, window):
        """Presses the window's close box: the WM_DELETE_WINDOW message a window manager sends."""
        from Xlib.protocol import event
        d = self._xlib
        target = d.create_resource_object("window", window)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        message = event.ClientMessage(window=target, client_type=protocols,
                                      data=(32, [delete, Xlib.X.CurrentTime, 0, 0, 0]))
        target.send_event(message, event_mask=Xlib.X.NoEventMask)
        d.flush()

    # What the screen shows and what the clipboard holds.

    def screenshot(self, x, y, width, height):
        """The screen's pixels in a rectangle, as an RGB picture."""
        root = self._xlib.screen().root
        raw = root.get_image(x, y, width, height, Xlib.X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (width, height), raw.data, "raw", "BGRX")

    def clipboard(self):
        """The CLIPBOARD selection's text, or None while no one owns it."""
        out = self.run("xclip", "-o", "-selection", "clipboard", check=False)
        return out.decode("utf-8") if out else None
