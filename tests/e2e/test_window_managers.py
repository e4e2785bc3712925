"""The windows under a real window manager (FIGURETAS_WM names it; "none" is the bare server,
kwin_x11 KDE Plasma's manager on X11), measured from the properties the manager and the program
exchange: both windows centred on the whole desktop frame included (a panel shrinks the work
area but does not move them), in the same place, fixed in size, with a close box only (kwin
adds minimise); the boxes modal, transient for their window, centred on the screen, the focus
given back after them; Alt+F4 as the close box."""

import os
import sys

import controls
import harness.windowmanagers as windowmanagers
import texts
from e2e_case import RealWindowTest, main
from harness.processes import wait_for
from harness.windowmanagers import Panel, WindowManager, XProperties
from pictures import same_pixels

WM = os.environ.get("FIGURETAS_WM", "openbox")
PANEL_HEIGHT = 40


def centre_offset(rect, area):
    """How far the rectangle's centre lies from the area's, in half pixels, along x and y."""
    x, y, width, height = rect
    ax, ay, aw, ah = area
    return abs(2 * (x - ax) + width - aw), abs(2 * (y - ay) + height - ah)


def report(text):
    # Kept in CTest's log: the measured places are what the closing note quotes.
    sys.stderr.write(f"[{WM}] {text}\n")


class UnderAWindowManager(RealWindowTest):
    screen = (1280, 1024)

    def setUp(self):
        super().setUp()
        self.props = XProperties(self.x.display)
        self.addCleanup(self.props.close)
        self.managed = WM != "none"
        if self.managed:
            # The panel is there first, as on a desktop: the manager finds it as it starts.
            panel = Panel(self.x.display, PANEL_HEIGHT)
            self.addCleanup(panel.close)
            manager = WindowManager(WM, self.x, self.folder.path)
            self.addCleanup(manager.close)
            self.assertTrue(wait_for(lambda: self.props.work_area() == (0, PANEL_HEIGHT, 1280, 1024 - PANEL_HEIGHT)),
                            f"the panel did not shrink the work area: {self.props.work_area()}")
        self.work_area = self.props.work_area() or (0, 0, *self.screen)
        self.desktop = (0, 0, *self.screen)

    def shown(self, window):
        """Waits until the manager has framed the window and the window shows (a window waits
        transparent for a manager that tells its frame only once it has drawn it), and returns
        its frame's place."""
        if self.managed:
            self.assertTrue(wait_for(lambda: self.props.frame_extents(window)), f"{WM} never framed {window:#x}")
            self.assertTrue(wait_for(lambda: self.props.values(window, "_NET_WM_WINDOW_OPACITY") in (None, [0xFFFFFFFF])),
                            f"{window:#x} stayed transparent")
        return self.props.frame_rect(window)

    def start_main(self):
        p = self.start_shown()
        first = self.shown(p.window)
        # xdotool reports framed windows in the wrong place; the X server itself does not.
        p.origin = self.props.client_rect(p.window)[:2]
        return p, first

    def assertFixedWithCloseBoxOnly(self, window, what):
        hints = self.props.normal_hints(window)
        self.assertEqual(hints["min"], controls.MAIN_SIZE, what)
        self.assertEqual(hints["max"], controls.MAIN_SIZE, what)
        flags, functions, decorations = self.props.motif_hints(window)
        self.assertTrue(flags & windowmanagers.MWM_HINTS_FUNCTIONS, what)
        self.assertFalse(functions & (windowmanagers.MWM_FUNC_ALL | windowmanagers.MWM_FUNC_RESIZE |
                                      windowmanagers.MWM_FUNC_MINIMIZE | windowmanagers.MWM_FUNC_MAXIMIZE),
                         f"{what}: functions {functions:#x}")
        self.assertTrue(functions & windowmanagers.MWM_FUNC_CLOSE, what)
        self.assertFalse(decorations & (windowmanagers.MWM_DECOR_ALL | windowmanagers.MWM_DECOR_MINIMIZE |
                                        windowmanagers.MWM_DECOR_MAXIMIZE), f"{what}: decorations {decorations:#x}")
        if self.managed:
            actions = self.props.atom_names(window, "_NET_WM_ALLOWED_ACTIONS")
            report(f"{what}: allowed actions {' '.join(a.replace('_NET_WM_ACTION_', '') for a in actions)}")
            for refused in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"):
                self.assertNotIn(refused, actions, what)

    def test_main_and_help_windows_stand_centred_in_one_place(self):
        p, first = self.start_main()
        self.assertStatus(p, texts.INICIANDO)
        main_frame = self.props.frame_rect(p.window)
        report(f"main window frame {main_frame}, desktop {self.desktop}, work area {self.work_area}, "
               f"extents {self.props.frame_extents(p.window)}")
        # Placed before it was mapped: the first place the manager gave it is the last.
        self.assertEqual(first, main_frame, "the main window moved after it appeared")
        self.assertLessEqual(max(centre_offset(main_frame, self.desktop)), 2, main_frame)
        self.assertFixedWithCloseBoxOnly(p.window, "main window")

        p.click("Button5")
        help_window = self.x.wait_window(texts.HELP_CAPTION_RE)
        self.assertIsNotNone(help_window, "the help window never appeared")
        help_first = self.shown(help_window)
        self.assertTrue(wait_for(lambda: not p.main_window_shown()), "the main window stayed on the screen")
        report(f"help window frame {self.props.frame_rect(help_window)}")
        self.assertEqual(help_first, main_frame, "the help window does not stand where the main window stood")
        self.assertEqual(self.props.frame_rect(help_window), main_frame)
        self.assertFixedWithCloseBoxOnly(help_window, "help window")

        if not self.managed:
            return
        # Alt+F4 is the manager's own key for the close box.
        self.assertTrue(wait_for(lambda: self.x.focused_window() == help_window), "the help window has no focus")
        self.x.key("alt+F4")
        self.assertIsNotNone(p.wait_main_window(), "Alt+F4 on the help window did not bring the main window back")
        p.origin = self.props.client_rect(p.window)[:2]
        self.assertTrue(wait_for(lambda: not self.x.windows(texts.HELP_CAPTION_RE)))
        self.assertIsNone(p.wait_exit(timeout=0.3), "Alt+F4 on the help window ended the program")
        self.assertEqual(self.shown(p.window), main_frame)
        self.assertStatus(p, texts.INICIANDO)

        self.assertTrue(wait_for(lambda: self.x.focused_window() == p.window), "the main window has no focus")
        self.x.key("alt+F4")
        self.assertEqual(p.wait_exit(), 0, p.stderr())

    def box_shows_an_icon(self, box):
        """Whether the box shows anything green or red: its text and button are black on grey,
        the focus frame is blue, and the style's OK icon is a green tick."""
        rect = self.props.client_rect(box)
        last = [None]

        def settled():
            # Until the box has drawn itself, the screen shows what lay under it.
            shot = self.x.screenshot(*rect)
            steady = last[0] is not None and same_pixels(shot, last[0])
            last[0] = shot
            return steady

        self.assertTrue(wait_for(settled, interval=0.3), "the box never settled")
        picture = last[0]
        return sum(1 for r, g, b in picture.getdata()
                   if (g > r + 10 and g > b + 10) or (r > g + 20 and r > b + 20)) > 8

    def test_a_box_is_modal_transient_centred_and_gives_the_focus_back(self):
        p, _ = self.start_main()
        self.assertTrue(wait_for(lambda: self.x.focused_window() == p.window), "the main window has no focus")
        # From Guardar to Abrir, which opens a name with no drawing: a message box.
        self.x.key("Tab")
        self.x.key("Return")
        box = p.wait_box()
        self.assertIsNotNone(box, "Return on Abrir showed no box")
        frame = self.shown(box)
        screen = (0, 0, *self.screen)
        report(f"message box frame {frame}, extents {self.props.frame_extents(box)}")
        self.assertEqual(self.props.transient_for(box), p.window)
        self.assertIn("_NET_WM_STATE_MODAL", self.props.atom_names(box, "_NET_WM_STATE"))
        self.assertLessEqual(max(centre_offset(frame, screen)), 2, f"box frame {frame} on the screen {screen}")
        self.assertFalse(self.box_shows_an_icon(box), "the box shows an icon")

        self.x.key("Return")
        self.assertTrue(wait_for(lambda: not self.x.windows(texts.BOX_CAPTION_RE)), "Return left the box open")
        self.assertTrue(wait_for(lambda: self.x.focused_window() == p.window), "the main window has no focus")
        # Abrir holds the focus again: Return opens once more, and nothing was saved.
        self.x.key("Return")
        self.assertIsNotNone(p.wait_box(), "after the box, Return reached no button")
        self.assertFalse(os.listdir(self.folder.file("Dibujos")), "the focus went back to Guardar")
        self.assertTrue(p.dismiss_box())
        self.assertIsNone(p.wait_exit(timeout=0.2))


if __name__ == "__main__":
    main()
