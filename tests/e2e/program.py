"""The built program running on a private X server, in a working folder of its own, driven
only through real X input at the controls' places on its windows."""

import os

import controls
import harness.program
import texts
from harness.processes import WAIT_TIMEOUT, wait_for
from harness.workfolder import DATA, environment

def program_path():
    return os.environ["FIGURETAS_EXE"]


def data_path():
    return DATA


def base_environment(xserver, runtime_dir, **extra):
    """What a desktop session would give the program, with the audio driver of the test."""
    return environment(runtime_dir, xserver.display, **extra)


class Program(harness.program.Program):
    """One run of the program on the test's X server; close() ends it and everything it started."""

    def __init__(self, xserver, folder, executable=None, args=(), env=None):
        super().__init__([executable or program_path(), *args], folder,
                         env or base_environment(xserver, folder.runtime))
        self.x = xserver
        self.window = None
        self.origin = (0, 0)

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

    def read_box(self, name, scale=1):
        """A text box's text, as a person copies it: click into it, select all, copy."""
        self.click(name, scale=scale)
        self.x.key("ctrl+a", "ctrl+c")
        return self.x.clipboard()

    def read_status(self, scale=1):
        return self.read_box("Edit2", scale)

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
