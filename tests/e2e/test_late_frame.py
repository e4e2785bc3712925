"""The main window under a window manager that answers the frame request with an empty frame
and sets the real one only once it has framed the mapped window, as gnome-shell 48 does (a
client of its own draws the frames): the window still stands centred frame included, and it
shows only once it stands there, also when the manager, on a busy machine, frames the window
or moves it where it was put long after it was asked."""

import select
import threading
import time

import Xlib.X
import Xlib.Xatom
import Xlib.display

import controls
from e2e_case import RealWindowTest, main
from harness.processes import wait_for
from harness.windowmanagers import XProperties
from harness.xserver import XServer
from program import Program

TITLE_BAR = 37


class LateFrameManager:
    """A window manager of a few lines on a connection and a thread of its own: it maps and
    moves windows as they ask, answers _NET_REQUEST_FRAME_EXTENTS with an empty frame, and
    tells a title bar's frame only once it has mapped the window. It draws nothing. A busy
    manager tells the frame frame_delay seconds after mapping and makes each move move_delay
    seconds after it was asked."""

    def __init__(self, display, frame_delay=0, move_delay=0):
        self.d = Xlib.display.Display(display)
        self.frame_delay, self.move_delay = frame_delay, move_delay
        self.later = []  # (when, what to do), in the order asked
        atom = self.d.intern_atom
        self.extents, self.request = atom("_NET_FRAME_EXTENTS"), atom("_NET_REQUEST_FRAME_EXTENTS")
        root = self.d.screen().root
        check = root.create_window(-1, -1, 1, 1, 0, Xlib.X.CopyFromParent)
        for window in (root, check):
            window.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xlib.Xatom.WINDOW, 32, [check.id])
        check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"late-frame")
        root.change_property(atom("_NET_SUPPORTED"), Xlib.Xatom.ATOM, 32, [self.request, self.extents])
        root.change_attributes(event_mask=Xlib.X.SubstructureRedirectMask | Xlib.X.SubstructureNotifyMask)
        self.d.sync()
        self.running = True
        self.thread = threading.Thread(target=self._serve)
        self.thread.start()

    def _frame(self, window, extents):
        window.change_property(self.extents, Xlib.Xatom.CARDINAL, 32, extents)

    def _do(self, delay, action):
        if delay:
            self.later.append((time.monotonic() + delay, action))
        else:
            action()

    def _serve(self):
        while self.running:
            while self.later and self.later[0][0] <= time.monotonic():
                self.later.pop(0)[1]()
                self.d.flush()
            if not self.d.pending_events():
                select.select([self.d.fileno()], [], [], 0.01)
                if not self.d.pending_events():
                    continue
            event = self.d.next_event()
            window = getattr(event, "window", None)
            if event.type == Xlib.X.ClientMessage and event.client_type == self.request:
                self._frame(window, [0, 0, 0, 0])
            elif event.type == Xlib.X.MapRequest:
                window.map()
                self._do(self.frame_delay, lambda: self._frame(window, [0, 0, TITLE_BAR, 0]))
            elif event.type == Xlib.X.ConfigureRequest:
                fields = {name: getattr(event, name) for bit, name in
                          ((Xlib.X.CWX, "x"), (Xlib.X.CWY, "y"), (Xlib.X.CWWidth, "width"), (Xlib.X.CWHeight, "height"))
                          if event.value_mask & bit}
                self._do(self.move_delay, lambda: window.configure(**fields))
            self.d.flush()

    def close(self):
        self.running = False
        self.thread.join()
        self.d.close()


class UnderALateFrame(RealWindowTest):

    def test_the_main_window_shows_centred_with_the_frame_told_after_mapping(self):
        # A busy manager is slower than the program's first look at the frame. Each case has
        # a server of its own, so that nothing of one reaches the next.
        for why, delays in (("at once", {}), ("a second after mapping", {"frame_delay": 1.0}),
                            ("at once, with each move made a second late", {"move_delay": 1.0})):
            with self.subTest(f"the frame told {why}"):
                folder = self.make_folder()
                x = XServer(*self.screen, log_path=folder.file("xvfb.log"))
                try:
                    self.show_under(x, folder, delays)
                finally:
                    x.close()

    def show_under(self, x, folder, delays):
        manager = LateFrameManager(x.display, **delays)
        props = XProperties(x.display)
        p = Program(x, folder)
        try:
            self.assertIsNotNone(p.wait_main_window(), "the main window never appeared:\n" + p.stderr())
            width, height = controls.MAIN_SIZE
            centred = ((self.screen[0] - width) // 2, (self.screen[1] - height - TITLE_BAR) // 2 + TITLE_BAR)

            # Looked at often enough to see a window that shows elsewhere for the second its
            # manager takes to move it.
            elsewhere = []

            def shown():
                opaque = props.values(p.window, "_NET_WM_WINDOW_OPACITY") in (None, [0xFFFFFFFF])
                place = props.client_rect(p.window)[:2]
                if opaque and place != centred:
                    elsewhere.append(place)
                return opaque and place == centred

            self.assertTrue(wait_for(shown, interval=0.02), f"the window stands at {props.client_rect(p.window)}, "
                            f"opacity {props.values(p.window, '_NET_WM_WINDOW_OPACITY')}, not shown at {centred}")
            self.assertEqual(elsewhere[:1], [], "the window showed elsewhere first")
        finally:
            p.close()
            props.close()
            manager.close()

if __name__ == "__main__":
    main()
