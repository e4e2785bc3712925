"""The program started as a real process on a real X server, in working folders that are
missing something or hold something broken.

When the main window cannot be made, the program writes what went wrong to standard error,
shows the fatal error box (caption "Figuretas") and no main window, and ends with code 1 once
the box is closed. Without the drawings folder it starts normally; what then fails, saving, is
tested at window level (tests/faults)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

# The private X server and the input on it are the ones the window tests use, found from this
# file's own place so that the test runs the same from ctest and by hand.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import controls  # noqa: E402
from harness import pulseaudio  # noqa: E402
from harness.processes import WAIT_TIMEOUT, end_group, spawn, wait_for  # noqa: E402
from harness.workfolder import environment  # noqa: E402
from harness.xserver import XServer  # noqa: E402

MAIN_CAPTION = r"^ {75}FIGURETAS 1\.0\.$"
BOX_CAPTION = r"^Figuretas$"
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")
# Only keeps a broken run from hanging; nothing here measures speed. The sanitizer build starts
# several times slower than the ordinary one, so this never falls below 30 seconds, whatever
# the window tests' own limit is.
TIMEOUT = max(30, WAIT_TIMEOUT)


def remove(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    else:
        os.remove(path)


def replace_with_text(path):
    with open(path, "w") as f:
        f.write("RIFF esto es texto, no un sonido\n")


def cut_inside_its_header(path):
    # A sound cut among its samples plays what there is; one cut inside its header has no sound
    # to play.
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:20])


def make_empty(path):
    open(path, "wb").close()


def make_folder(path):
    remove(path)
    os.mkdir(path)


def make_pipe(path):
    # Reading a named pipe waits for a writer that never comes.
    remove(path)
    os.mkfifo(path)


def link_to_endless_device(path):
    # Reading /dev/zero never ends.
    remove(path)
    os.symlink("/dev/zero", path)


def has_sound_card():
    try:
        with open("/proc/asound/cards") as f:
            return any(line.strip() and "no soundcards" not in line for line in f)
    except OSError:
        return False


def windows(display, pattern, visible):
    """The windows whose name matches, only those on the screen if visible is true, else also
    those only created. xdotool compares names without regard to case, so each one it finds is
    checked again here with case: the box's caption "Figuretas" is not the name "FIGURETAS"."""
    found = []
    for window in display.windows(pattern, visible=visible):
        try:
            name = display.name_of(window)
        except (RuntimeError, subprocess.TimeoutExpired):
            continue  # the window went away while we looked
        if re.search(pattern, name):
            found.append(window)
    return found


def shown(display, pattern):
    return windows(display, pattern, visible=True)


def created(display, pattern):
    return windows(display, pattern, visible=False)


class StartUp(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="figuretas-startup-")
        os.mkdir(os.path.join(self.folder, "bases"))
        os.mkdir(os.path.join(self.folder, "Dibujos"))
        data = os.environ["FIGURETAS_DATA"]
        for name in os.listdir(data):
            shutil.copy(os.path.join(data, name), os.path.join(self.folder, "bases", name))
        self.display = XServer()
        self.program = None
        self.stderr_path = os.path.join(self.folder, "stderr.txt")

    def tearDown(self):
        try:
            if self.program is not None:
                end_group(self.program)
        finally:
            self.display.close()
            shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, **changes):
        """Starts the program; a change to None leaves that variable out."""
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        # The sanitizer build's settings pass through; everything else starts clean.
        env = environment(runtime, self.display.display, **changes)
        self.stderr_file = open(self.stderr_path, "wb")
        self.program = spawn([os.environ["FIGURETAS_EXE"]], cwd=self.folder, env=env,
                             stdout=subprocess.DEVNULL, stderr=self.stderr_file)
        self.stderr_file.close()

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def press(self, window, key):
        # With no window manager nothing gives the box the keyboard focus, so the key goes to a
        # box that is made to hold it first, as a person's click on it would.
        self.display.run("xdotool", "windowfocus", "--sync", str(window))
        self.display.key(key)

    def assertNoSanitizerReport(self):
        for report in SANITIZER_REPORTS:
            self.assertNotIn(report, self.stderr())

    def test_a_broken_start_shows_only_the_error_box_and_ends_with_code_one(self):
        cases = [
            # What is broken, how, and the file the message must name.
            ("bases missing", "bases", remove, "bases/CLICK.WAV"),
            ("bases a file", "bases", lambda p: (remove(p), replace_with_text(p)), "bases/CLICK.WAV"),
            ("CLICK.WAV missing", "bases/CLICK.WAV", remove, "bases/CLICK.WAV"),
            ("CLICK.WAV a folder", "bases/CLICK.WAV", make_folder, "bases/CLICK.WAV"),
            ("c.WAV a text file", "bases/c.WAV", replace_with_text, "bases/c.WAV"),
            ("c.WAV empty", "bases/c.WAV", make_empty, "bases/c.WAV"),
            ("c.WAV cut inside its header", "bases/c.WAV", cut_inside_its_header, "bases/c.WAV"),
            ("CLICK.WAV a named pipe", "bases/CLICK.WAV", make_pipe, "bases/CLICK.WAV"),
            ("c.WAV a link to /dev/zero", "bases/c.WAV", link_to_endless_device, "bases/c.WAV"),
        ]
        for what, path, damage, named in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                damage(os.path.join(self.folder, path))
                self.start()
                box = wait_for(lambda: shown(self.display, BOX_CAPTION) or self.program.poll() is not None,
                               TIMEOUT)
                self.assertIsInstance(box, list, "no error box; the program ended with %s and wrote:\n%s"
                                      % (self.program.poll(), self.stderr()))
                # The message reaches standard error before the box is shown, and names the file.
                self.assertRegex(self.stderr(), r"(?m)^Figuretas: " + named.replace(".", r"\.") + ": ")
                self.assertEqual(created(self.display, MAIN_CAPTION), [], "a main window exists")
                self.assertIsNone(self.program.poll(), "the program ended before the box was closed")

                self.press(box[0], "Return")
                self.assertEqual(self.wait_exit(), 1, self.stderr())
                self.assertEqual(created(self.display, MAIN_CAPTION), [])
                self.assertNoSanitizerReport()

    @unittest.skipIf(has_sound_card(), "this computer has a sound card")
    def test_without_any_sound_output_the_terminal_gets_one_line(self):
        # As on a computer with no sound card and no sound server, SDL left to choose: it
        # ends up trying ALSA, whose library would write its own errors to the terminal.
        self.start(SDL_AUDIODRIVER=None, PULSE_SERVER="unix:" + os.path.join(self.folder, "no-server"),
                   PIPEWIRE_REMOTE=os.path.join(self.folder, "no-pipewire"))
        window = wait_for(lambda: shown(self.display, MAIN_CAPTION) or self.program.poll() is not None, TIMEOUT)
        self.assertIsInstance(window, list, "no main window; the program ended with %s and wrote:\n%s"
                              % (self.program.poll(), self.stderr()))
        # The device is opened shortly after the window shows, and found missing.
        self.assertTrue(wait_for(lambda: "sin sonido" in self.stderr(), TIMEOUT), self.stderr())
        self.display.close_window(window[0])
        self.assertEqual(self.wait_exit(), 0, self.stderr())
        lines = self.stderr().splitlines()
        self.assertEqual(len(lines), 1, self.stderr())
        self.assertRegex(lines[0], r"^Figuretas: sin sonido: \S")
        self.assertNotIn("ALSA lib", self.stderr())

    @unittest.skipUnless(pulseaudio.available(), "PulseAudio is not installed")
    def test_a_click_as_soon_as_the_window_shows_is_heard(self):
        # The sound library and the device are made ready only after the window is up; a
        # click that comes first must still be heard.
        server = pulseaudio.PulseServer()
        self.addCleanup(server.close)

        def start_and_click_at_once():
            self.start(SDL_AUDIODRIVER="pulseaudio", PULSE_SERVER=server.address)
            window = wait_for(lambda: shown(self.display, MAIN_CAPTION) or self.program.poll() is not None,
                              TIMEOUT, interval=0.005)
            self.assertIsInstance(window, list, self.stderr())
            left, top = self.display.geometry(window[0])[:2]
            x, y = controls.centre(controls.MAIN["Labelrojo"])
            self.display.click(left + x, top + y)

        self.assertGreater(server.heard_while(start_and_click_at_once), 1000, "the first click was not heard")
        self.display.close_window(shown(self.display, MAIN_CAPTION)[0])
        self.assertEqual(self.wait_exit(), 0, self.stderr())

    def test_without_the_drawings_folder_the_program_starts(self):
        os.rmdir(os.path.join(self.folder, "Dibujos"))
        self.start()
        window = wait_for(lambda: shown(self.display, MAIN_CAPTION) or self.program.poll() is not None,
                          TIMEOUT)
        self.assertIsInstance(window, list, "no main window; the program ended with %s and wrote:\n%s"
                              % (self.program.poll(), self.stderr()))
        self.assertEqual(created(self.display, BOX_CAPTION), [], "a box was shown at start")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Dibujos")))

        self.display.close_window(window[0])
        self.assertEqual(self.wait_exit(), 0, self.stderr())
        self.assertNoSanitizerReport()


if __name__ == "__main__":
    unittest.main(verbosity=2)
