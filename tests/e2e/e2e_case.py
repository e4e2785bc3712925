"""The base of the real-window tests: each test gets its own X server and working folder,
and everything it started is ended when it finishes, also when it fails."""

import os
import unittest

import texts
from harness.windowmanagers import WindowManager
from harness.workfolder import WorkFolder
from harness.xserver import XServer
from program import Program


class RealWindowTest(unittest.TestCase):
    screen = (1024, 768)

    def setUp(self):
        self.folder = self.make_folder()
        self.x = XServer(*self.screen, log_path=self.folder.file("xvfb.log"))
        self.addCleanup(self.x.close)
        # FIGURETAS_E2E_WM runs the same test under that window manager.
        manager = os.environ.get("FIGURETAS_E2E_WM")
        if manager:
            self.addCleanup(WindowManager(manager, self.x, self.folder.path).close)

    def make_folder(self, **options):
        folder = WorkFolder(**options)
        self.addCleanup(folder.close)
        return folder

    def start(self, folder=None, **options):
        """Starts the program; cleanups run in reverse, so it ends before its X server."""
        program = Program(self.x, folder or self.folder, **options)
        self.addCleanup(program.close)
        return program

    def start_shown(self, folder=None, **options):
        """Starts the program and waits until its main window is on the screen."""
        program = self.start(folder, **options)
        self.assertIsNotNone(program.wait_main_window(), "the main window never appeared:\n" + program.stderr())
        return program

    def assertStatus(self, program, expected, scale=1):
        self.assertEqual(program.wait_status(expected, scale), expected)

    def save(self, p, name):
        """Guardar under the name, with its confirmation box closed."""
        p.set_name(name)
        p.click("Button1")
        self.assertTrue(p.dismiss_box())
        self.assertStatus(p, texts.GUARDADO)

    def open(self, p, name):
        p.set_name(name)
        p.click("Button2")
        self.assertStatus(p, texts.ABIERTO_PREFIX + name)

    def quit(self, p):
        """Salir, which ends the program with 0."""
        p.click("Button6")
        self.assertEqual(p.wait_exit(), 0)


def main():
    # One line per test and subtest, so that CTest's output names what failed.
    unittest.main(verbosity=2)
