"""A finger on the touch screens of KDE Plasma (kwin's fake touch input) and GNOME (the
compositor's remote-desktop touch, on a screen-cast stream), through Xwayland as the sessions
start the program: a drag draws a stroke, and a long press stamps a head while the finger is
still down, as a right click there does."""

from Xlib.ext import xinput

import controls
from desktop_case import OnADesktop
from e2e_case import main
from harness.gnome import Gnome
from harness.kwin import KWin
from harness.processes import wait_for

BLACK = (0, 0, 0)


class Finger:
    def test_a_drag_draws_and_a_long_press_stamps(self):
        p = self.start()
        main_window = self.wait_main_shown(p)
        ox, oy = self.props.client_rect(main_window)[:2]
        left, top = controls.DRAWING[:2]

        def on_screen(x, y):
            return ox + left + x, oy + top + y

        def black_at(*points):
            shot = self.session.screenshot()
            return all(shot.getpixel(on_screen(x, y)) == BLACK for x, y in points)

        # A drag from (20, 150) to (120, 150): the segment shows once the finger lifts.
        self.session.touch_down(*on_screen(20, 150))
        self.session.touch_move(*on_screen(70, 150))
        self.session.touch_move(*on_screen(120, 150))
        self.session.touch_up()
        self.assertTrue(wait_for(lambda: black_at((21, 150), (70, 150), (119, 150)), interval=0.2),
                        "the drag drew no stroke")

        # A press held still at (100, 40): the head's outline, its left edge at (100, 52) and
        # its top at (112, 40), while the finger is still down.
        self.session.touch_down(*on_screen(100, 40))
        stamped = wait_for(lambda: black_at((100, 52), (112, 40)), interval=0.2)
        self.session.touch_up()
        self.assertTrue(stamped, "a long press stamped nothing")
        self.assertIsNone(p.wait_exit(timeout=0.2), "the program ended")


class FingerOnKde(Finger, OnADesktop):
    desktop = KWin


class FingerOnGnome(Finger, OnADesktop):
    desktop = Gnome

    def setUp(self):
        super().setUp()
        # GNOME makes its virtual touch screen at the first touch, which it loses; the program
        # starts once Xwayland offers the touch screen, so that every touch it is sent counts.
        self.session.prepare_touch()
        self.assertTrue(wait_for(lambda: any(d.name.startswith("xwayland-touch") for d in
                                             xinput.query_device(self.props.d, xinput.AllDevices).devices)),
                        "Xwayland never offered a touch screen")


if __name__ == "__main__":
    main()
