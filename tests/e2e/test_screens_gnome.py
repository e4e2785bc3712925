"""The program on GNOME at 200 %, through Xwayland as the session starts it: the window manager
tells its frame in the X server's pixels, twice the program's, and the frame stands centred
on the screen all the same."""

import unittest

import texts
from desktop_case import OnADesktop, centre_offset
from harness.desktop import DesktopUnavailable
from harness.gnome import Gnome, apply_scale
from harness.processes import wait_for


class LargeGnome(Gnome):
    # Mutter offers 200 % only where the monitor stays 800 x 480 or larger at that scale.
    width, height = 2560, 1600


class GnomeAtTwice(OnADesktop):
    desktop = LargeGnome

    def test_the_main_window_frame_stands_centred(self):
        try:
            apply_scale(self.session, 2.0)
        except DesktopUnavailable as e:
            self.report(f"SKIPPED: {e}")
            self.skipTest(str(e))
        p = self.start()
        main = self.wait_x_window(texts.MAIN_CAPTION_RE)
        # Where the window stands once the desktop has framed it: a placement put right a
        # moment later counts, one that stays wrong does not.
        wait_for(lambda: max(centre_offset(self.props.frame_rect(main), self.screen)) <= 2)
        frame = self.props.frame_rect(main)
        self.report(f"main window frame {frame}, extents {self.props.frame_extents(main)}, screen {self.screen}")
        self.assertEqual(frame[2], 2 * 632, "the window is not drawn at twice its size")
        # Within one pixel, in half pixels.
        self.assertLessEqual(max(centre_offset(frame, self.screen)), 2, f"frame {frame} not centred on {self.screen}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
