"""The program on GNOME through Xwayland as the session starts it. At 200 % the window manager
tells its frame in the X server's pixels, twice the program's, and the frame stands centred
on the screen all the same. With two monitors side by side the window opens whole on the
primary one, centred on it, not across both."""

import unittest

import texts
from desktop_case import OnADesktop, centre_offset
from harness.gnome import scaled, side_by_side
from harness.processes import wait_for


class GnomeAtTwice(OnADesktop):
    # A session mutter cannot scale so is skipped as a desktop that cannot run here.
    desktop = scaled(2.0)

    def test_the_main_window_frame_stands_centred(self):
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


class GnomeWithAProjector(OnADesktop):
    desktop = side_by_side((1280, 800), (1024, 768))

    def test_the_main_window_opens_whole_on_the_primary_monitor(self):
        laptop, projector = self.session.monitors
        # The pointer on the projector, over the bare desktop: the X server does not know it.
        self.session.move(projector[0] + 500, 300)
        p = self.start()
        main = self.wait_x_window(texts.MAIN_CAPTION_RE)
        wait_for(lambda: max(centre_offset(self.props.frame_rect(main), laptop)) <= 2)
        frame = self.props.frame_rect(main)
        self.report(f"main window frame {frame}, monitors {self.session.monitors}")
        self.assertLessEqual(max(centre_offset(frame, laptop)), 2, f"frame {frame} not centred on {laptop}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
