"""One program per user and working folder, on a real X server with a window manager: an icon
clicked twice brings the running program's window forward and opens no second one, which
would share the undo snapshot and blank the first window's drawing at the next undo; a killed
program leaves nothing behind that blocks the next start; each user of the machine gets a
program of their own; two starts at once give one program."""

import os
import signal
import unittest

import Xlib.X
import Xlib.Xatom
import Xlib.Xutil
import Xlib.display

import texts
from desktop_case import window_origin_in
from e2e_case import RealWindowTest, main
from harness.processes import wait_for
from harness.weston import Weston
from harness.windowmanagers import WindowManager
from pictures import pixels_of, same_pixels, shows_drawing
from program import base_environment, program_path

BLACK = (0, 0, 0)
FIRST_STROKE = ((20, 20), (20, 150))
SECOND_STROKE = ((60, 40), (170, 40))
PUPIL, TEACHER = 64001, 64002
IS_ROOT = os.geteuid() == 0


class OtherProgram:
    """A window of another program, put over the given area and clicked, so that it is the
    window the user works in."""

    def __init__(self, display, x, y, width, height):
        self.d = Xlib.display.Display(display)
        screen = self.d.screen()
        self.window = screen.root.create_window(x, y, width, height, 0, screen.root_depth,
                                                background_pixel=screen.black_pixel,
                                                event_mask=Xlib.X.KeyPressMask | Xlib.X.ButtonPressMask)
        self.user_time = None
        self.window.set_wm_name("Otro programa")
        self.window.set_wm_class("otro", "Otro")
        self.window.set_wm_hints(flags=Xlib.Xutil.InputHint, input=1)
        # A position the user chose, which the managers keep.
        self.window.set_wm_normal_hints(flags=Xlib.Xutil.USPosition | Xlib.Xutil.USSize,
                                        x=x, y=y, width=width, height=height)
        self.window.map()
        self.d.sync()

    def note_user_actions(self):
        """Keeps the time of the user's last key or click in the window, as a toolkit does, for
        the window manager to weigh a request to take the focus from it against; the latest
        time noted, or None."""
        while self.d.pending_events():
            event = self.d.next_event()
            if event.type in (Xlib.X.KeyPress, Xlib.X.ButtonPress):
                self.user_time = event.time
                self.window.change_property(self.d.intern_atom("_NET_WM_USER_TIME"), Xlib.Xatom.CARDINAL, 32,
                                            [event.time])
                self.d.sync()
        return self.user_time

    def close(self):
        self.window.destroy()
        self.d.close()


class LaunchFeedback:
    """What a desktop's launch feedback hears of the starts it made: the startup notification
    messages on the root window, and the X server's time for the id of a start it makes."""

    def __init__(self, display):
        self.d = Xlib.display.Display(display)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=Xlib.X.PropertyChangeMask)
        self.clock = self.root.create_window(-1, -1, 1, 1, 0, 0, window_class=Xlib.X.InputOnly,
                                             event_mask=Xlib.X.PropertyChangeMask)
        self.begin, self.more = self.d.intern_atom("_NET_STARTUP_INFO_BEGIN"), self.d.intern_atom("_NET_STARTUP_INFO")
        self.pieces, self.messages = {}, []
        self.time = None
        self.d.sync()

    def _read(self):
        while self.d.pending_events():
            event = self.d.next_event()
            if event.type == Xlib.X.PropertyNotify and event.window.id == self.clock.id:
                self.time = event.time
            elif event.type == Xlib.X.ClientMessage and event.client_type in (self.begin, self.more):
                sender = event.window.id
                text = (b"" if event.client_type == self.begin else self.pieces.get(sender, b"")) + bytes(event.data[1])
                if b"\0" in text:
                    self.messages.append(text.split(b"\0")[0].decode())
                    self.pieces.pop(sender, None)
                else:
                    self.pieces[sender] = text

    def server_time(self):
        self.time = None
        self.clock.change_property(Xlib.Xatom.WM_NAME, Xlib.Xatom.STRING, 8, b"")
        self.d.sync()
        return wait_for(lambda: self._read() or self.time)

    def heard(self):
        self._read()
        return self.messages

    def close(self):
        self.d.close()


class OwnLogs:
    """The test's working folder, where each run of the program keeps its output in files of
    its own: several runs share the folder."""

    runs = 0

    def __init__(self, folder):
        OwnLogs.runs += 1
        self.path, self.runtime = folder.path, folder.runtime
        self.tag = f"run{OwnLogs.runs}-"

    def file(self, name):
        return os.path.join(self.path, self.tag + name)


class FolderCase(RealWindowTest):
    """Starts of the program in the test's working folder, under a window manager."""

    manager = "openbox"

    def setUp(self):
        super().setUp()
        self.wm = WindowManager(self.manager, self.x, self.folder.path)
        self.addCleanup(self.wm.close)

    def start(self, folder=None, **options):
        return super().start(OwnLogs(folder or self.folder), **options)

    def active_window(self):
        values = self.wm.props.values(None, "_NET_ACTIVE_WINDOW")
        return values[0] if values else None

    def main_windows(self):
        return self.x.windows(texts.MAIN_CAPTION_RE, visible=False)

    def cover_with_another_program(self, p):
        """Puts another program's window over the drawing area and makes it the active one."""
        left, top = p.on_drawing(-10, -10)
        other = OtherProgram(self.x.display, left, top, 240, 240)
        self.addCleanup(other.close)
        self.assertTrue(wait_for(lambda: self.x.windows("^Otro programa$")), "the other window never appeared")
        centre = (left + 120, top + 120)
        self.assertTrue(wait_for(lambda: self.x.click(*centre) or self.active_window() == other.window.id),
                        "the other window never became the active one")
        # The user types there, later than anything the program itself saw.
        other.note_user_actions()
        clicked = other.user_time
        self.x.key("a")
        self.assertTrue(wait_for(lambda: other.note_user_actions() != clicked), "the key never reached the other window")
        return other


class SecondStart(FolderCase):
    """The managers differ in how they keep another program from taking the focus from the
    window the user works in. With a launcher's startup notification the start's time is the
    one in its id, and its launch feedback ends when it hands over."""

    notified = False

    def test_a_second_start_brings_the_first_forward_ends_with_0_and_the_drawing_survives_undo(self):
        p = self.start_shown()
        self.assertStatus(p, texts.INICIANDO)
        p.stroke(*FIRST_STROKE)
        self.assertStatus(p, texts.PINTADO)
        p.stroke(*SECOND_STROKE)
        self.assertStatus(p, texts.PINTADO)
        drawn = p.drawing_on_screen()

        self.cover_with_another_program(p)
        self.assertFalse(same_pixels(p.drawing_on_screen(), drawn), "the other window does not cover the drawing")

        feedback = LaunchFeedback(self.x.display)
        self.addCleanup(feedback.close)
        env = None
        if self.notified:
            startup_id = f"lanzador/figuretas/{os.getpid()}-0-pupitre_TIME{feedback.server_time()}"
            env = base_environment(self.x, self.folder.runtime, DESKTOP_STARTUP_ID=startup_id)
        second = self.start(env=env)
        self.assertEqual(second.wait_exit(), 0, second.stderr())
        self.assertEqual(second.stderr(), "")
        if self.notified:
            self.assertTrue(wait_for(lambda: f"remove: ID={startup_id}" in feedback.heard()), feedback.heard())
        self.assertEqual(self.main_windows(), [p.window])
        self.assertTrue(wait_for(lambda: self.active_window() == p.window),
                        f"the active window is {self.active_window()}, not the program's {p.window}")
        self.assertTrue(wait_for(lambda: same_pixels(p.drawing_on_screen(), drawn)),
                        "the drawing did not come forward")

        # Undo brings back the drawing before the last stroke, which the first stroke is part of.
        p.click("Button4")
        self.assertStatus(p, texts.DESHECHO)
        snapshot = pixels_of(self.folder.file("bases", "Temp.bmp"))
        self.assertEqual(snapshot.getpixel(FIRST_STROKE[0]), BLACK)
        self.assertNotEqual(snapshot.getpixel(SECOND_STROKE[1]), BLACK)
        self.assertTrue(wait_for(lambda: shows_drawing(p.drawing_on_screen(), snapshot)))


class StartsOfOneFolder(FolderCase):
    def test_a_killed_program_leaves_nothing_that_blocks_the_next_start(self):
        killed = self.start_shown()
        os.killpg(killed.proc.pid, signal.SIGKILL)
        self.assertEqual(killed.wait_exit(), -signal.SIGKILL)
        self.assertTrue(wait_for(lambda: not self.main_windows()))

        p = self.start_shown()
        self.assertStatus(p, texts.INICIANDO)
        again = self.start()
        self.assertEqual(again.wait_exit(), 0, again.stderr())
        self.assertEqual(self.main_windows(), [p.window])

    def test_a_second_start_shows_a_minimised_program_again(self):
        p = self.start_shown()
        self.x.run("xdotool", "windowminimize", str(p.window))
        self.assertTrue(wait_for(lambda: not p.main_window_shown()), "the window was not minimised")
        second = self.start()
        self.assertEqual(second.wait_exit(), 0, second.stderr())
        self.assertTrue(wait_for(p.main_window_shown), "the window stayed minimised")
        self.assertTrue(wait_for(lambda: self.active_window() == p.window))

    def test_two_starts_at_once_give_one_program(self):
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                starts = [self.start(), self.start()]
                ended = wait_for(lambda: [s for s in starts if s.proc.poll() is not None])
                self.assertEqual(len(ended or []), 1, "not exactly one start ended")
                self.assertEqual(ended[0].wait_exit(), 0, ended[0].stderr())
                running = next(s for s in starts if s is not ended[0])
                self.assertIsNotNone(running.wait_main_window(), running.stderr())
                self.assertEqual(self.main_windows(), [running.window])
                running.close()
                self.assertTrue(wait_for(lambda: not self.main_windows()))

    @unittest.skipUnless(IS_ROOT, "only root can start the program as other users")
    def test_each_user_has_a_program_of_their_own_in_a_shared_folder(self):
        # A folder of the class, which both may read; each has a runtime folder of their own.
        os.chmod(self.folder.path, 0o755)

        def start_as(uid):
            runtime = self.folder.file(f"runtime-{uid}")
            os.makedirs(runtime, mode=0o700, exist_ok=True)
            os.chown(runtime, uid, uid)
            command = ["--reuid", str(uid), "--regid", str(uid), "--clear-groups", program_path()]
            return self.start(executable="setpriv", args=command, env=base_environment(self.x, runtime))

        pupil = start_as(PUPIL)
        self.assertIsNotNone(pupil.wait_main_window(), pupil.stderr())
        teacher = start_as(TEACHER)
        self.assertTrue(wait_for(lambda: len(self.main_windows()) == 2),
                        "the second user got no window of their own:\n" + teacher.stderr())
        for uid in (TEACHER, PUPIL):
            with self.subTest(again=uid):
                again = start_as(uid)
                self.assertEqual(again.wait_exit(), 0, again.stderr())
                self.assertEqual(len(self.main_windows()), 2)
        self.assertIsNone(pupil.proc.poll())
        self.assertIsNone(teacher.proc.poll())


class NativeWayland(RealWindowTest):
    """weston 10 offers no xdg-activation, so the window cannot be brought forward there; the
    later start hands its token over all the same and ends."""

    def test_a_second_start_with_a_token_hands_over_and_ends_with_0(self):
        compositor = Weston(self.folder.path)
        self.addCleanup(compositor.close)
        env = base_environment(self.x, self.folder.runtime, QT_QPA_PLATFORM="wayland", **compositor.env())
        p = self.start(OwnLogs(self.folder), env=env)
        self.assertTrue(wait_for(lambda: window_origin_in(compositor.screenshot()), interval=0.3),
                        "weston never showed the main window:\n" + p.stderr())
        second = self.start(OwnLogs(self.folder), env=dict(env, XDG_ACTIVATION_TOKEN="ficha-del-lanzador"))
        self.assertEqual(second.wait_exit(), 0, second.stderr())
        self.assertEqual(second.stderr(), "")
        self.assertIsNone(p.proc.poll(), p.stderr())
        self.assertIsNotNone(window_origin_in(compositor.screenshot()))


class SecondStartUnderXfwm4(SecondStart):
    manager = "xfwm4"


# metacity refuses a window the focus unless the request's time is later than the user's
# last action in the window that has it.
class SecondStartUnderMetacity(SecondStart):
    manager = "metacity"


class NotifiedSecondStartUnderMetacity(SecondStart):
    manager = "metacity"
    notified = True


if __name__ == "__main__":
    main()
