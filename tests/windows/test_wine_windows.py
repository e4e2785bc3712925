"""The Windows build's real windows under Wine, each run beside the Debian build of the same
tree on an X server of its own, driven by the same real X input: after every step the status
line must read the same and the drawing area must show the same pixels on both. The Windows
program is the installed one, in a program folder of the test's own: it works in the prefix's
local application data and saves the drawings in the prefix's Pictures\\FIGURETAS."""

import glob
import os
import shutil

import controls
import texts
from e2e_case import RealWindowTest, main
from harness.processes import wait_for
from harness.xserver import XServer
from harness.workfolder import WorkFolder
from pictures import pixels_of, same_pixels, shows_drawing
from program import Program, base_environment
from wine_prefix import WinePrefix

WINDOWS_EXE = os.environ["FIGURETAS_WINDOWS_EXE"]
WINE_RUN = os.environ["FIGURETAS_WINE_RUN"]
DEBIAN_EXE = os.environ["FIGURETAS_DEBIAN_EXE"]
# Wine starts its own services with a fresh prefix's first program.
WINE_TIMEOUT = 90


def click(name):
    return lambda p: p.click(name)


def stroke(start, end):
    return lambda p: p.stroke(start, end)


def stamp(x, y):
    return lambda p: p.right_click_drawing(x, y)


SAVED_NAME = "Salto ñandú"

# One session's steps, each with the status it must show after it.
SESSION = [
    ("a black stroke", stroke((10, 10), (60, 80)), texts.PINTADO),
    ("red", click("Labelrojo"), texts.ROJO),
    ("a head stamped", stamp(120, 20), texts.PINTADO),
    ("the thick line", click("Image3"), texts.LINEA_GORDA),
    ("a thick red stroke", stroke((150, 100), (180, 170)), texts.PINTADO),
    ("the floor", click("BitBtn2"), texts.SUELO_NORMAL),
    ("undo", click("Button4"), texts.DESHECHO),
    ("the supine base", click("RadioButton3"), texts.BASE_SUPINO),
    ("a stroke on the base", stroke((20, 150), (180, 60)), texts.PINTADO),
]


class WindowsProgram(Program):
    """The Windows build under Wine. Wine draws a window's frame inside the X window when no
    window manager runs, so the client area's place in it is found from what the window shows:
    where the drawing area with its black frame stands exactly as on the Debian build."""

    def find_client_area(self, reference):
        x, y, width, height = self.x.geometry(self.window)
        left, top, size, _ = controls.DRAWING
        expected = reference.crop((left - 1, top - 1, left + size + 1, top + size + 1))
        shot = self.x.screenshot(x, y, width, height)
        for dy in range(0, 48):
            for dx in range(0, 16):
                seen = shot.crop((left - 1 + dx, top - 1 + dy, left + size + 1 + dx, top + size + 1 + dy))
                if same_pixels(seen, expected):
                    self.origin = (x + dx, y + dy)
                    return True
        return False


    def wait_status_placed(self, debian):
        """Finds the client area against the Debian build's window, then reads the status."""
        x, y, width, height = debian.x.geometry(debian.window)
        reference = debian.x.screenshot(x, y, width, height)
        found = wait_for(lambda: self.find_client_area(reference), WINE_TIMEOUT, interval=0.2)
        if not found:
            return None
        return self.wait_status(texts.INICIANDO)


class WindowsBesideDebian(RealWindowTest):
    def start_debian(self, folder):
        x = XServer(*self.screen, log_path=folder.file("xvfb.log"))
        self.addCleanup(x.close)
        p = Program(x, folder, executable=DEBIAN_EXE)
        self.addCleanup(p.close)
        self.assertIsNotNone(p.wait_main_window(), "the Debian build's window never appeared:\n" + p.stderr())
        return p

    def program_folder(self):
        """The installed program's folder: the program, SDL beside it (it is loaded from there
        alone) and the pictures and sounds it copies into each user's working folder."""
        folder = self.folder.file("Programa")
        if not os.path.isdir(folder):
            os.mkdir(folder)
            shutil.copy(WINDOWS_EXE, folder)
            shutil.copy(os.path.join(os.path.dirname(WINDOWS_EXE), "SDL2.dll"), folder)
            shutil.copytree(os.environ["FIGURETAS_DATA"], os.path.join(folder, "bases"))
        return folder

    def user_folder(self, *names):
        """A folder of the prefix's one user, under drive C:\\users\\<user>; None before it
        exists."""
        found = glob.glob(os.path.join(self.prefix.path, "drive_c", "users", "*", *names))
        found = [f for f in found if os.sep + "Public" + os.sep not in f]
        return found[0] if found else None

    def pictures(self, *names):
        return os.path.join(self.user_folder("Pictures", "FIGURETAS"), *names)

    def start_windows(self, folder=None):
        folder = folder or self.folder
        self.prefix = prefix = WinePrefix(folder.path)
        self.addCleanup(prefix.close)
        env = prefix.environment(base_environment(self.x, folder.runtime))
        # A Linux desktop's variables reach the Windows program through Wine: it must choose
        # Windows' own platform whatever they say.
        env.update(WAYLAND_DISPLAY="wayland-0", XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        program = os.path.join(self.program_folder(), os.path.basename(WINDOWS_EXE))
        p = WindowsProgram(self.x, folder, executable=WINE_RUN, args=(program,), env=env)
        self.addCleanup(p.close)
        self.assertIsNotNone(p.wait_main_window(WINE_TIMEOUT), "the Windows build's window never appeared:\n" + p.stderr())
        return p

    def both(self):
        debian = self.start_debian(self.make_folder())
        self.assertStatus(debian, texts.INICIANDO)
        windows = self.start_windows()
        self.assertEqual(windows.wait_status_placed(debian), texts.INICIANDO)
        return debian, windows

    def test_a_session_draws_the_same_pixels_as_the_debian_build(self):
        debian, windows = self.both()
        self.assertTrue(same_pixels(windows.drawing_on_screen(), debian.drawing_on_screen()))
        for step, act, status in SESSION:
            with self.subTest(step):
                act(debian)
                self.assertStatus(debian, status)
                act(windows)
                self.assertStatus(windows, status)
                shown = debian.drawing_on_screen()
                self.assertTrue(wait_for(lambda: same_pixels(windows.drawing_on_screen(), shown)),
                                f"after {step} the Windows build shows other pixels")
        # Saved under a name with accents, by both: the same bytes in both files, the Windows
        # one in the user's Pictures\FIGURETAS, and the same undo snapshot, the Windows one in
        # the user's local application data.
        for p in (debian, windows):
            self.save(p, SAVED_NAME)
        windows_files = {
            "the drawing": (self.pictures(SAVED_NAME + ".bmp"), os.path.join("Dibujos", SAVED_NAME + ".bmp")),
            "the undo snapshot": (os.path.join(self.user_folder("AppData", "Local", "figuretas"), "bases", "Temp.bmp"),
                                  os.path.join("bases", "Temp.bmp")),
        }
        for what, (windows_file, debian_file) in windows_files.items():
            with self.subTest(what):
                with open(windows_file, "rb") as w, open(debian.folder.file(debian_file), "rb") as d:
                    self.assertEqual(w.read(), d.read())
        self.assertFalse(os.path.exists(self.folder.file("Dibujos", SAVED_NAME + ".bmp")),
                         "the installed program saved in the folder it was started in")

    def test_help_and_back_and_an_error_box_answered_with_the_keyboard(self):
        debian, windows = self.both()
        windows.click("Button5")
        help_window = self.x.wait_window(texts.HELP_CAPTION_RE, WINE_TIMEOUT)
        self.assertIsNotNone(help_window, "the help window never appeared")
        self.assertEqual(self.x.name_of(help_window), texts.HELP_CAPTION)
        self.assertTrue(wait_for(lambda: not windows.main_window_shown()), "the main window stayed on the screen")
        # Volver: the help window's own button, found from the main window's client offset.
        hx, hy, _, _ = self.x.geometry(help_window)
        dx = windows.origin[0] - self.x.geometry(windows.window)[0]
        dy = windows.origin[1] - self.x.geometry(windows.window)[1]
        bx, by = controls.centre(controls.HELP["Button1"])
        self.x.click(hx + dx + bx, hy + dy + by)
        self.assertIsNotNone(windows.wait_main_window(), "Volver did not bring the main window back")
        self.assertStatus(windows, texts.INICIANDO)

        # Opening a name with no drawing: a Spanish box, closed with Return, the drawing kept.
        windows.stroke((30, 30), (90, 40))
        self.assertStatus(windows, texts.PINTADO)
        before = windows.drawing_on_screen()
        windows.set_name("no existe")
        windows.click("Button2")
        self.assertTrue(windows.dismiss_box(WINE_TIMEOUT), "no message box for a name with no drawing")
        self.assertStatus(windows, texts.PINTADO)
        self.assertTrue(same_pixels(windows.drawing_on_screen(), before))

    def test_opening_a_drawing_by_name_shows_its_pixels(self):
        debian, windows = self.both()
        # The user's Pictures\FIGURETAS, made by the start.
        shutil.copy(os.path.join(os.environ["FIGURETAS_DATA"], "prono.bmp"), self.pictures("boca abajo ñ.bmp"))
        windows.set_name("boca abajo ñ")
        windows.click("Button2")
        self.assertStatus(windows, texts.ABIERTO_PREFIX + "boca abajo ñ")
        opened = pixels_of(self.pictures("boca abajo ñ.bmp"))
        self.assertTrue(wait_for(lambda: shows_drawing(windows.drawing_on_screen(), opened)))

    def test_salir_ends_the_windows_program_with_zero(self):
        debian, windows = self.both()
        windows.click("Button6")
        self.assertEqual(windows.wait_exit(WINE_TIMEOUT), 0, windows.stderr())


if __name__ == "__main__":
    main()
