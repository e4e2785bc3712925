"""The program started as a real process on a real X server, in working folders that are
missing something or hold something broken.

When the main window cannot be made, the program writes what went wrong to standard error,
shows the fatal error box (caption "Figuretas") and no main window, and ends with code 1 once
the box is closed. Without the drawings folder it starts normally; what then fails, saving, is
tested at window level (tests/faults)."""

import os
import shutil
import subprocess
import tempfile
import unittest

import xdisplay

MAIN_CAPTION = r"^ {75}FIGURETAS 1\.0\.$"
BOX_CAPTION = r"^Figuretas$"
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def remove(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    else:
        os.remove(path)


def replace_with_text(path):
    with open(path, "w") as f:
        f.write("RIFF esto es texto, no un sonido\n")


def cut_inside_its_header(path):
    # SDL plays what there is of a file cut among its samples; one cut inside its header has no
    # sound to play.
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:20])


def make_empty(path):
    open(path, "wb").close()


def make_folder(path):
    remove(path)
    os.mkdir(path)


class StartUp(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="figuretas-startup-")
        os.mkdir(os.path.join(self.folder, "bases"))
        os.mkdir(os.path.join(self.folder, "Dibujos"))
        data = os.environ["FIGURETAS_DATA"]
        for name in os.listdir(data):
            shutil.copy(os.path.join(data, name), os.path.join(self.folder, "bases", name))
        self.display = xdisplay.Display()
        self.program = None
        self.stderr_path = os.path.join(self.folder, "stderr.txt")

    def tearDown(self):
        try:
            if self.program is not None:
                xdisplay.end(self.program)
        finally:
            self.display.close()
            shutil.rmtree(self.folder, ignore_errors=True)

    def start(self):
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": runtime,
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
            "SDL_AUDIODRIVER": "dummy",
            **self.display.env(),
        }
        # The sanitizer build's settings pass through; everything else starts clean.
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        self.stderr_file = open(self.stderr_path, "wb")
        self.program = xdisplay.spawn([os.environ["FIGURETAS_EXE"]], cwd=self.folder, env=env,
                                      stdout=subprocess.DEVNULL, stderr=self.stderr_file)
        self.stderr_file.close()

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_exit(self, timeout=xdisplay.TIMEOUT):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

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
        ]
        for what, path, damage, named in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                damage(os.path.join(self.folder, path))
                self.start()
                box = xdisplay.wait_for(lambda: self.display.shown(BOX_CAPTION) or self.program.poll() is not None)
                self.assertIsInstance(box, list, "no error box; the program ended with %s and wrote:\n%s"
                                      % (self.program.poll(), self.stderr()))
                # The message reaches standard error before the box is shown, and names the file.
                self.assertRegex(self.stderr(), r"(?m)^Figuretas: " + named.replace(".", r"\.") + ": ")
                self.assertEqual(self.display.windows(MAIN_CAPTION), [], "a main window exists")
                self.assertIsNone(self.program.poll(), "the program ended before the box was closed")

                self.display.press(box[0], "Return")
                self.assertEqual(self.wait_exit(), 1, self.stderr())
                self.assertEqual(self.display.windows(MAIN_CAPTION), [])
                self.assertNoSanitizerReport()

    def test_without_the_drawings_folder_the_program_starts(self):
        os.rmdir(os.path.join(self.folder, "Dibujos"))
        self.start()
        window = xdisplay.wait_for(lambda: self.display.shown(MAIN_CAPTION) or self.program.poll() is not None)
        self.assertIsInstance(window, list, "no main window; the program ended with %s and wrote:\n%s"
                              % (self.program.poll(), self.stderr()))
        self.assertEqual(self.display.windows(BOX_CAPTION), [], "a box was shown at start")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Dibujos")))

        self.display.close_box(window[0])
        self.assertEqual(self.wait_exit(), 0, self.stderr())
        self.assertNoSanitizerReport()


if __name__ == "__main__":
    unittest.main(verbosity=2)
