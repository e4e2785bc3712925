"""The program on KDE Plasma at 200 % with "Legacy applications: apply scaling themselves",
through Xwayland as the session starts it: the window manager tells its frame in the X
server's pixels, twice the program's, and the frame stands centred all the same; kwin does
not enlarge the window, so a stamp shows in black and white only, with no grey of smoothing."""

import controls
import texts
from desktop_case import OnADesktop, centre_offset
from e2e_case import main
from harness.kwin import scaled
from harness.processes import wait_for


class KdeAtTwice(OnADesktop):
    desktop = scaled(2.0, clients_scale_themselves=True)

    def test_the_frame_stands_centred_and_the_drawing_shows_crisp(self):
        p = self.start()
        window = self.wait_x_window(texts.MAIN_CAPTION_RE)
        # kwin tells its frame only once it has drawn it: the window is centred again then.
        wait_for(lambda: max(centre_offset(self.props.frame_rect(window), self.x_screen())) <= 2)
        frame = self.props.frame_rect(window)
        self.report(f"main window frame {frame}, extents {self.props.frame_extents(window)}, screen {self.x_screen()}")
        self.assertEqual(frame[2], 2 * controls.MAIN_SIZE[0], "the window is not drawn at twice its size")
        self.assertLessEqual(max(centre_offset(frame, self.x_screen())), 2, f"frame {frame} not centred")

        ox, oy = self.props.client_rect(window)[:2]
        left, top, size = controls.DRAWING[:3]

        def drawing():
            shot = self.session.screenshot()
            return shot.crop((ox + 2 * left, oy + 2 * top, ox + 2 * (left + size), oy + 2 * (top + size)))

        # The window takes input once it shows: its blank drawing, white within the black
        # frame bars over its first row and column.
        def blank():
            picture = drawing()
            return picture.getpixel((200, 224)) == (255, 255, 255) and \
                {colour for _, colour in picture.getcolors(400 * 400)} == {(0, 0, 0), (255, 255, 255)}

        self.assertTrue(wait_for(blank, interval=0.2), "the drawing never showed")
        # kwin takes the pointer in its logical pixels, half the X server's.
        self.session.click((ox + 2 * (left + 100)) / 2, (oy + 2 * (top + 100)) / 2, button=3)

        # The head's left edge, drawing pixel (100, 112), as a block of 2 x 2 device pixels.
        self.assertTrue(wait_for(lambda: drawing().getpixel((200, 224)) == (0, 0, 0), interval=0.2), "no stamp shows")
        colours = {colour for _, colour in drawing().getcolors(400 * 400)}
        self.assertLessEqual(colours, {(0, 0, 0), (255, 255, 255)}, "the compositor smoothed the drawing")

    def x_screen(self):
        """The X server's screen, in its own pixels: the output's, twice the session's size."""
        return (0, 0, 2 * self.session.width, 2 * self.session.height)


if __name__ == "__main__":
    main()
