"""The program as a native Wayland client: under weston's headless backend, with an X server
also at hand, it picks Wayland and shows the main window with the very pixels it shows on
X11. weston's headless backend has no keyboard or mouse and nothing can press its keys or
ask it to close a window, so what is tested is what it shows, and that the program does not
outlive the compositor."""

import sys

import Xlib.X
import Xlib.display

import controls
import texts
from e2e_case import RealWindowTest, main
from harness.processes import wait_for
from harness.weston import Weston, find_picture
from pictures import same_pixels
from program import base_environment

def focus_marked(window_picture, name):
    """Whether a control shows the style's focus mark: a frame in the highlight colour, blue
    where the rest of the control is grey."""
    x, y, width, height = controls.MAIN[name]
    picture = window_picture.crop((x, y, x + width, y + height))
    return sum(1 for r, _, b in picture.getdata() if b - r > 40) > 50


# A row across the drawing area, the option frames and the status line: found once only.
PROBE_ROW = 240


class NativeWaylandClient(RealWindowTest):
    def x11_look(self):
        """The main window's own area on the bare X server, while the window is not the active
        one: weston's headless output has no keyboard, so there no window ever is, and no
        control shows the focus mark."""
        p = self.start_shown()
        d = Xlib.display.Display(self.x.display)
        self.addCleanup(d.close)
        root = d.screen().root
        width, height = controls.MAIN_SIZE
        last = [None]

        def settled_without_focus_mark():
            # The program may give its window the focus again once it is mapped: it is taken
            # away until it stays away. The root window itself, not PointerRoot, which would
            # follow the pointer into the window.
            if self.x.focused_window() != root.id:
                d.set_input_focus(root, Xlib.X.RevertToParent, Xlib.X.CurrentTime)
                d.sync()
                last[0] = None
                return False
            shot = self.x.screenshot(*p.origin, width, height)
            steady = last[0] is not None and same_pixels(shot, last[0]) and not focus_marked(shot, "Button1")
            last[0] = shot
            return steady

        self.assertTrue(wait_for(settled_without_focus_mark, interval=0.3),
                        "the X11 window kept the focus or never settled")
        p.close()
        return last[0]

    def test_the_main_window_shows_the_same_pixels_on_wayland(self):
        reference = self.x11_look()

        compositor = Weston(self.folder.path)
        self.addCleanup(compositor.close)
        # Both display systems are there, as in a Wayland session with Xwayland.
        env = base_environment(self.x, self.folder.runtime, QT_QPA_PLATFORM=None, **compositor.env())
        env["DISPLAY"] = self.x.display
        p = self.start(env=env)

        found = wait_for(lambda: find_picture(compositor.screenshot(), reference, PROBE_ROW), interval=0.3)
        self.assertIsNotNone(found, "weston never showed the window's pixels as X11 shows them:\n" + p.stderr())
        sys.stderr.write(f"[wayland] the main window's {controls.MAIN_SIZE} client pixels match X11's at {found}\n")
        self.assertFalse(self.x.windows(texts.MAIN_CAPTION_RE, visible=False), "the program opened an X11 window")

        # The compositor going away takes the program with it, with status 1 after Qt's one line
        # on standard error, whatever status this version of Qt would give.
        compositor.close()
        self.assertEqual(p.wait_exit(), 1, p.stderr())
        self.assertIn("The Wayland connection broke", p.stderr())


if __name__ == "__main__":
    main()
