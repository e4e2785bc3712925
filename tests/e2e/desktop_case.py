"""The program on a GNOME or KDE Plasma session, as a user who installed it meets it there: the
desktop started once for the test class (headless, in its own folders, buses and process
groups), the program's desktop entry and icon installed, the program started with what the
session offers (Wayland and an Xwayland server) and driven by input that goes through the
compositor, so that focus and modality are the desktop's own.

Where the desktop cannot run on this machine the tests skip and say why on standard error."""

import os
import subprocess
import sys
import time
import unittest

import controls
import texts
from harness.desktop import DesktopUnavailable
from harness.processes import run, wait_for
from harness.program import Program
from harness.windowmanagers import XProperties
from harness.workfolder import WorkFolder, environment
from pictures import same_pixels
from program import program_path

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
ENTRY = os.path.join(ROOT, "packaging", "figuretas.desktop")
ICONS = {size: os.path.join(ROOT, "src", "resources", f"icon{size}.png") for size in (32, 48, 128, 256)}

# Row 49 of the window, drawing row 1 of a blank drawing: the left bar, the drawing's white
# columns 1 to 199, the right bar. Found once on a screenshot, it gives the window's place.
_PROBE = b"\0\0\0" * 9 + b"\xff\xff\xff" * 199 + b"\0\0\0" * 9
_PROBE_AT = (8, 49)


def window_origin_in(shot):
    """Where the main window's own area lies in a screenshot, found by its blank drawing area
    and the frame bars around it; None when it is not on the screen."""
    width = shot.size[0]
    data = shot.tobytes()
    row_bytes = width * 3
    for y in range(shot.size[1]):
        start = data.find(_PROBE, y * row_bytes, (y + 1) * row_bytes)
        while start >= 0:
            x = (start - y * row_bytes)
            if x % 3 == 0:
                x //= 3
                top = data[(y - 9) * row_bytes + x * 3:(y - 9) * row_bytes + (x + 217) * 3] if y >= 9 else b""
                if top == b"\0\0\0" * 217:
                    return x - _PROBE_AT[0], y - _PROBE_AT[1]
            start = data.find(_PROBE, start + 1, (y + 1) * row_bytes)
    return None


# Libraries of a GPU stack a program brings up, beyond the dispatch libraries Qt is linked to.
_GPU_DRIVERS = ("libEGL_mesa", "libGLX_mesa", "_dri.so", "libgallium")


def gpu_stack_loaded(pid):
    """The GPU driver libraries the process has mapped."""
    with open(f"/proc/{pid}/maps") as maps:
        return sorted({line.split()[-1] for line in maps if any(d in line for d in _GPU_DRIVERS)})


def centre_offset(rect, area):
    """How far the rectangle's centre lies from the area's, in half pixels, along x and y."""
    x, y, width, height = rect
    ax, ay, aw, ah = area
    return abs(2 * (x - ax) + width - aw), abs(2 * (y - ay) + height - ah)


class OnADesktop(unittest.TestCase):
    desktop = None  # the session class, set by each test script

    @classmethod
    def setUpClass(cls):
        cls.folder = WorkFolder(bases=False)
        try:
            cls.session = cls.desktop(cls.folder.path, applications=[(ENTRY, ICONS, "figuretas", program_path())])
        except DesktopUnavailable as e:
            cls.folder.close()
            sys.stderr.write(f"[{cls.desktop.name}] SKIPPED: {e}\n")
            raise unittest.SkipTest(f"{cls.desktop.name} cannot run here: {e}")
        cls.screen = (0, 0, cls.session.width, cls.session.height)
        if cls.session.xauthority:
            os.environ["XAUTHORITY"] = cls.session.xauthority
        else:
            os.environ.pop("XAUTHORITY", None)
        cls.props = XProperties(cls.session.display)

    @classmethod
    def tearDownClass(cls):
        cls.props.close()
        cls.session.close()
        cls.folder.close()
        # The machine is left as it was: the next server on it would find the display taken.
        left = cls.session.x_display_files_left()
        if left:
            raise AssertionError(f"{cls.session.name} left its X display's files in /tmp: {left}")

    def report(self, text):
        sys.stderr.write(f"[{self.session.name}] {text}\n")

    def start(self, **env_changes):
        """Starts the program as the session's launcher would; env_changes set or (None) remove
        variables of the session's environment."""
        folder = WorkFolder()
        self.addCleanup(folder.close)
        env = environment(folder.runtime, **{**self.session.client_env(None), **env_changes})
        p = Program([program_path()], folder, env)
        self.addCleanup(p.close)
        return p

    # X11 windows on the session's Xwayland.

    def x_windows(self, name_regex):
        """The program's X windows of that name. gnome-shell 48 draws each frame in an X window
        of its own frames client, named as the window it frames, which is left out."""
        env = dict(os.environ, DISPLAY=self.session.display)
        out = run(["xdotool", "search", "--onlyvisible", "--name", name_regex], env=env).stdout
        return [int(w) for w in out.split() if not self.props.is_desktop_frame(int(w))]

    def wait_x_window(self, name_regex):
        """The window, once the desktop has framed it and it shows on the screen."""
        found = wait_for(lambda: self.x_windows(name_regex))
        self.assertTrue(found, f"no X11 window is named {name_regex!r}")
        window = found[0]
        self.assertTrue(wait_for(lambda: self.props.frame_extents(window)), "the desktop never framed the window")
        return window

    def wait_main_shown(self, p):
        """The main window's X11 id, once it shows its pixels where the X server says it is."""
        window = self.wait_x_window(texts.MAIN_CAPTION_RE)
        self.assertTrue(wait_for(lambda: window_origin_in(self.session.screenshot()) ==
                                 tuple(self.props.client_rect(window)[:2]), interval=0.2),
                        f"the main window's pixels are not where it stands:\n{p.stderr()}")
        return window

    def pointer_over(self, window):
        """Whether the X server has the pointer over the window, in the frame around it."""
        d = self.props.d
        root = d.screen().root
        top = d.create_resource_object("window", window)
        while True:
            parent = top.query_tree().parent
            if parent.id == root.id:
                break
            top = parent
        child = root.query_pointer().child
        return bool(child) and child.id == top.id

    def click_control(self, window, name, table=controls.MAIN):
        x, y = controls.centre(table[name])
        left, top, width, height = table[name]
        ox, oy = self.props.client_rect(window)[:2]
        target = (ox + x, oy + y)
        # As a hand first brings the pointer onto the button: a window just mapped where
        # another stood gets the pointer only once the compositor has looked again at what lies
        # under it.
        self.session.move(*target)

        def over():
            if self.pointer_over(window):
                return True
            self.session.move(target[0], target[1] + 1)
            self.session.move(*target)
            return False

        self.assertTrue(wait_for(over, interval=0.1), f"the pointer never came over {name}")
        # The button is let go once it shows itself pressed. gnome-shell 43 on a loaded machine
        # now and then hands a press on a window just mapped to no X client at all (the
        # program's own log of X events shows neither the press nor its release); a person
        # whose press did nothing presses again, and so does the test, saying so.
        button = (ox + left, oy + top, width, height)
        before = self.settled_shot(button)

        def pressed():
            box = (button[0], button[1], button[0] + width, button[1] + height)
            return not same_pixels(self.session.screenshot().crop(box), before)

        for _ in range(3):
            self.session.press(*target)
            if wait_for(pressed, timeout=5, interval=0.1):
                break
            self.session.release(*target)
            self.report(f"{name} did not show the press: the desktop lost it, pressed again")
        else:
            self.fail(f"{name} never showed a press")
        self.session.release(*target)

    def wait_focus_mark(self, window, name):
        """Waits until the control shows the style's focus mark, blue where it is grey
        otherwise: the window has the keyboard and the control its focus."""
        x, y, width, height = controls.MAIN[name]
        ox, oy = self.props.client_rect(window)[:2]

        def marked():
            picture = self.session.screenshot().crop((ox + x, oy + y, ox + x + width, oy + y + height))
            return sum(1 for r, _, b in picture.getdata() if b - r > 40) > 50

        self.assertTrue(wait_for(marked, interval=0.2), f"{name} never showed the focus")

    def settled_shot(self, rect, beneath=None):
        """The screen's pixels in the rectangle once they stay the same, with the window drawn:
        a window just mapped may show blank, or what lies beneath it (beneath, a screenshot
        from before it came), for a while on a loaded machine; both windows and the boxes
        hold black letters or bars."""
        last = [None]
        area = (rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3])

        def steady():
            shot = self.session.screenshot().crop(area)
            same = last[0] is not None and same_pixels(shot, last[0])
            last[0] = shot
            drawn = shot.getextrema()[0][0] < 40 and (beneath is None or not same_pixels(shot, beneath.crop(area)))
            return same and drawn

        self.assertTrue(wait_for(steady, interval=0.3), "the screen never settled")
        return last[0]


class DesktopTests(OnADesktop):
    """What holds on both desktops; each script says how its desktop shows the title bar's
    buttons, where it puts a box, and how it names the window."""

    def assertTitleBarOffersNoResizing(self, window, what):
        raise NotImplementedError

    def assertBoxPlaced(self, box_frame, main_frame):
        raise NotImplementedError

    def assertNamedAsInstalled(self):
        raise NotImplementedError

    def wait_click_taken(self, main, box):
        """Waits, where the desktop shows it, until it has dealt with a click on the main
        window while the box is open, as a person's next key comes after the desktop did."""

    def drag_title_bar(self, window, dx, dy):
        """Moves the window by its title bar, as a person does, in a few steps."""
        x, y, width, _ = self.props.frame_rect(window)
        top = self.props.frame_extents(window)[2]
        start = (x + width // 3, y + top // 2)
        end = (start[0] + dx, start[1] + dy)
        # gnome-shell 48 draws the title bar in a frames client of its own, which loses a drag
        # whose motions come before it has taken the press (a person's hand is never that
        # quick): the drag goes at a hand's pace, and the pointer stirs at its end until the
        # window follows.
        self.session.press(*start)
        time.sleep(0.5)
        for step in range(1, 9):
            self.session.move(start[0] + dx * step // 8, start[1] + dy * step // 8)
            time.sleep(0.05)

        def follows():
            self.session.move(end[0], end[1] + 1)
            self.session.move(*end)
            return self.props.frame_rect(window)[:2] != (x, y)

        wait_for(follows, interval=0.1)
        self.session.release(*end)

    def test_the_windows_stand_centred_and_come_back_where_the_user_left_them(self):
        p = self.start()
        main = self.wait_main_shown(p)
        frame = self.props.frame_rect(main)
        self.report(f"main window frame {frame}, extents {self.props.frame_extents(main)}, screen {self.screen}")
        self.assertLessEqual(max(centre_offset(frame, self.screen)), 2, f"frame {frame} not centred on {self.screen}")
        self.assertTitleBarOffersNoResizing(main, "main window")
        self.assertNamedAsInstalled()
        self.assertEqual(gpu_stack_loaded(p.proc.pid), [], "a GPU stack came up for the X11 window")

        # Moved by the user, the main window is where the help window appears and where the
        # main window comes back, by "Volver" and by the help window's close box.
        self.drag_title_bar(main, -150, -100)
        self.assertTrue(wait_for(lambda: self.props.frame_rect(main)[:2] != frame[:2]), "the drag did not move the window")
        target = (frame[0] - 150, frame[1] - 100, frame[2], frame[3])
        wait_for(lambda: self.props.frame_rect(main) == target)
        moved = self.props.frame_rect(main)
        self.report(f"moved by its title bar to {moved}")
        for leave in ("Volver", "close box"):
            self.click_control(main, "Button5")
            help_window = self.wait_x_window(texts.HELP_CAPTION_RE)
            self.assertTrue(wait_for(lambda: not self.x_windows(texts.MAIN_CAPTION_RE)), "the main window stayed up")
            self.assertEqual(self.props.frame_rect(help_window), moved, "the help window is not where the main window stood")
            self.assertTitleBarOffersNoResizing(help_window, "help window")
            # As a person would, the help window is used once the desktop has given it the
            # focus: on a loaded machine a click sent earlier can reach it before it takes input.
            self.assertTrue(wait_for(lambda: self.props.values(None, "_NET_ACTIVE_WINDOW") == [help_window]),
                            "the help window never had the focus")
            if leave == "Volver":
                self.click_control(help_window, "Button1", controls.HELP)
            else:
                self.session.key("alt+F4")
            main = self.wait_main_shown(p)
            self.assertEqual(self.props.frame_rect(main), moved, f"after {leave} the main window is not where it was left")
        self.assertIsNone(p.wait_exit(timeout=0.2), "the program ended")

    def test_a_box_keeps_the_keyboard_and_gives_the_focus_back(self):
        p = self.start()
        main = self.wait_main_shown(p)
        self.wait_focus_mark(main, "Button1")
        # From Guardar to Abrir, which opens a name with no drawing: a message box.
        self.session.key("Tab")
        self.wait_focus_mark(main, "Button2")
        self.session.key("Return")
        box = self.wait_x_window(texts.BOX_CAPTION_RE)
        box_frame, main_frame = self.props.frame_rect(box), self.props.frame_rect(main)
        self.report(f"message box frame {box_frame}, extents {self.props.frame_extents(box)}, main window frame {main_frame}")
        self.assertIn("_NET_WM_STATE_MODAL", self.props.atom_names(box, "_NET_WM_STATE"))
        self.assertBoxPlaced(box_frame, main_frame)

        # A click on the main window leaves the keyboard in the box: Return closes it.
        ox, oy = self.props.client_rect(main)[:2]
        self.session.click(ox + 120, oy + 26)  # on the heading "DIBUJA EL EJERCICIO"
        self.wait_click_taken(main, box)
        self.session.key("Return")
        self.assertTrue(wait_for(lambda: not self.x_windows(texts.BOX_CAPTION_RE)),
                        "after a click on the main window, Return did not close the box")
        # Abrir holds the focus again: Return opens once more, Space closes, nothing was saved.
        self.assertTrue(wait_for(lambda: self.props.values(None, "_NET_ACTIVE_WINDOW") == [main]))
        self.session.key("Return")
        self.wait_x_window(texts.BOX_CAPTION_RE)
        self.session.key("space")
        self.assertTrue(wait_for(lambda: not self.x_windows(texts.BOX_CAPTION_RE)), "Space did not close the box")
        self.assertFalse(os.listdir(p.folder.file("Dibujos")), "the focus went back to Guardar")

    def test_the_desktop_theme_changes_nothing_the_windows_show(self):
        looks = {}
        # Both through the X server, the second with no desktop named, so Qt loads no
        # desktop's theme.
        no_desktop = {"XDG_CURRENT_DESKTOP": None, "QT_QPA_PLATFORM": "xcb",
                      **{k: None for k in self.session.session_variables}}
        for theme, env in (("the desktop's", {}), ("no desktop's", no_desktop)):
            p = self.start(**env)
            main = self.wait_main_shown(p)
            client = self.props.client_rect(main)
            # The pointer on the heading, which does not answer to it, so that no control shows
            # it hovering (Xwayland keeps the place an X window last saw the pointer at).
            self.session.move(client[0] + 120, client[1] + 26)
            looks[theme] = [self.settled_shot(client)]
            beneath = self.session.screenshot()
            self.click_control(main, "Button2")
            box = self.wait_x_window(texts.BOX_CAPTION_RE)
            looks[theme].append(self.settled_shot(self.props.client_rect(box), beneath))
            p.close()
        mine, plain = looks["the desktop's"], looks["no desktop's"]
        self.assertTrue(same_pixels(mine[0], plain[0]), "the desktop's theme changed the main window's pixels")
        self.assertBoxLooksPlain(mine[1], plain[1])

    def assertBoxLooksPlain(self, box, plain_box):
        self.assertTrue(same_pixels(box, plain_box), "the desktop's theme changed the box")

    # Whether a native Wayland window of the program can do without EGL on this desktop: only
    # where the compositor draws the frame.
    native_without_egl = False

    def test_without_an_x_server_or_when_told_it_runs_natively(self):
        for why, env in (("no X server", {"DISPLAY": None}), ("QT_QPA_PLATFORM=wayland", {"QT_QPA_PLATFORM": "wayland"})):
            p = self.start(**env)
            found = wait_for(lambda: window_origin_in(self.session.screenshot()), interval=0.3)
            self.assertIsNotNone(found, f"with {why} the main window never showed:\n{p.stderr()}")
            self.assertFalse(self.x_windows(texts.MAIN_CAPTION_RE), f"with {why} the program used the X server")
            drivers = gpu_stack_loaded(p.proc.pid)
            self.report(f"with {why}: a native Wayland window, its own area at {found}; GPU drivers {drivers or 'none'}")
            if self.native_without_egl:
                self.assertEqual(drivers, [], f"with {why}")
                self.assertNotIn("buffer integration", p.stderr())
            # On Wayland the desktop entry's name is the window's application id.
            self.assertNamedAsInstalled()
            p.close()
