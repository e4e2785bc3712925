"""Two screens side by side, a laptop's and a projector's, as one X screen split in two
monitors: each window of the program opens whole on the screen with the pointer, centred on
it, and a screen unplugged while the program runs leaves no window out of sight. And a window
manager whose early answer about its frame differs from the frame it then draws, as
gnome-shell's does at 200 %: the window stands centred with the frame drawn."""

import Xlib.display
import Xlib.ext.randr
from Xlib.protocol import rq

import controls
import texts
from e2e_case import RealWindowTest, main
from harness.processes import wait_for
from harness.windowmanagers import XProperties
from test_late_frame import TITLE_BAR, LateFrameManager

LAPTOP = (0, 0, 1280, 800)
PROJECTOR = (1280, 0, 1024, 768)
MAIN_SIZE = (632, 453)


def centred_on(screen, size):
    """The top-left corner of a window of that size, unframed, centred on the screen as
    Qt rounds a centre: the middle pixel of an even length is the one before the middle."""
    x, y, width, height = screen
    return (x + (width - 1) // 2 - (size[0] - 1) // 2, y + (height - 1) // 2 - (size[1] - 1) // 2)


class _SetMonitor(rq.Request):
    """RandR's SetMonitor with the monitor's fields laid out in the request itself:
    python-xlib 0.33 cannot send its own, whose monitor is a nested structure."""
    _request = rq.Struct(
        rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(), rq.Window("window"),
        rq.Card32("name"), rq.Bool("primary"), rq.Bool("automatic"), rq.LengthOf("crtcs", 2),
        rq.Int16("x"), rq.Int16("y"), rq.Card16("width_in_pixels"), rq.Card16("height_in_pixels"),
        rq.Card32("width_in_millimeters"), rq.Card32("height_in_millimeters"),
        rq.List("crtcs", rq.Card32Obj))


class Monitors:
    """The monitors of the X server, set and taken away through RandR as a desktop's display
    settings do when a projector comes and goes."""

    def __init__(self, display):
        self.d = Xlib.display.Display(display)
        self.root = self.d.screen().root

    def set(self, name, area, with_output=False):
        """A monitor over that area; the one with the X server's output takes the place of
        the monitor the server makes of the output by itself."""
        x, y, width, height = area
        outputs = Xlib.ext.randr.get_screen_resources(self.root).outputs[:1] if with_output else []
        # Millimetres for about 96 dots per inch, so that nothing scales.
        _SetMonitor(display=self.d.display, opcode=self.d.display.get_extension_major(Xlib.ext.randr.extname),
                    window=self.root, name=self.d.intern_atom(name), primary=name == "LAPTOP", automatic=False,
                    x=x, y=y, width_in_pixels=width, height_in_pixels=height,
                    width_in_millimeters=width * 254 // 960, height_in_millimeters=height * 254 // 960,
                    crtcs=outputs)
        self.d.sync()

    def remove(self, name):
        Xlib.ext.randr.delete_monitor(self.root, self.d.intern_atom(name))
        self.d.sync()

    def close(self):
        self.d.close()


class TwoScreens(RealWindowTest):
    screen = (LAPTOP[2] + PROJECTOR[2], LAPTOP[3])

    def setUp(self):
        super().setUp()
        self.monitors = Monitors(self.x.display)
        self.addCleanup(self.monitors.close)
        self.monitors.set("LAPTOP", LAPTOP, with_output=True)
        self.monitors.set("PROJECTOR", PROJECTOR)

    def start_with_pointer_on(self, screen):
        x, y, width, height = screen
        self.x.move(x + width // 4, y + height // 4)
        return self.start_shown()

    def test_the_main_window_opens_centred_on_the_screen_with_the_pointer(self):
        for name, screen in (("laptop", LAPTOP), ("projector", PROJECTOR)):
            with self.subTest(name):
                p = self.start_with_pointer_on(screen)
                self.assertStatus(p, texts.INICIANDO)
                x, y, width, height = self.x.geometry(p.window)
                self.assertEqual((width, height), MAIN_SIZE)
                self.assertEqual((x, y), centred_on(screen, MAIN_SIZE))
                # Guardar with no name: a box, centred on the same screen.
                p.set_name("")
                p.click("Button1")
                box = p.wait_box()
                self.assertIsNotNone(box, "no box after Guardar")
                bx, by, bwidth, bheight = self.x.geometry(box)
                self.assertEqual((bx, by), centred_on(screen, (bwidth, bheight)))
                self.assertTrue(p.dismiss_box())
                self.quit(p)

    def test_a_window_on_an_unplugged_screen_comes_to_the_one_that_remains(self):
        p = self.start_with_pointer_on(PROJECTOR)
        self.assertStatus(p, texts.INICIANDO)
        self.assertEqual(self.x.geometry(p.window)[:2], centred_on(PROJECTOR, MAIN_SIZE))
        self.x.move(100, 100)
        self.monitors.remove("PROJECTOR")
        expected = centred_on(LAPTOP, MAIN_SIZE)
        moved = wait_for(lambda: self.x.geometry(p.window)[:2] == expected)
        self.assertTrue(moved, f"the window stays at {self.x.geometry(p.window)[:2]}, off the laptop's screen")
        # Still the program's window, working where it now stands.
        p.origin = expected
        p.stroke((10, 10), (60, 80))
        self.assertStatus(p, texts.PINTADO)
        self.quit(p)


class EarlyAnswerOffManager(LateFrameManager):
    """Answers the frame request at once with a title bar taller than the one it draws once it
    has mapped the window."""
    EARLY = [0, 0, TITLE_BAR + 7, 0]

    def _frame(self, window, extents):
        super()._frame(window, extents if any(extents) else self.EARLY)


class UnderAnEarlyAnswerThatIsOff(RealWindowTest):

    def test_the_main_window_stands_centred_with_the_frame_drawn(self):
        manager = EarlyAnswerOffManager(self.x.display)
        self.addCleanup(manager.close)
        props = XProperties(self.x.display)
        self.addCleanup(props.close)
        p = self.start_shown()
        width, height = controls.MAIN_SIZE
        centred = ((self.screen[0] - width) // 2, (self.screen[1] - height - TITLE_BAR) // 2 + TITLE_BAR, width, height)
        self.assertTrue(wait_for(lambda: props.client_rect(p.window) == centred),
                        f"the window stands at {props.client_rect(p.window)}, not at {centred}")
        self.assertEqual(props.values(p.window, "_NET_FRAME_EXTENTS"), [0, 0, TITLE_BAR, 0])


if __name__ == "__main__":
    main()
