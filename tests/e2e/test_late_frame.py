"""The main window under a window manager that answers the frame request with an empty frame
and sets the real one only once it has framed the mapped window, as gnome-shell 48 does (a
client of its own draws the frames): the window still stands centred frame included, and it
shows only once it stands there."""

import select
import threading

import Xlib.X
import Xlib.Xatom
import Xlib.display

import controls
from e2e_case import RealWindowTest, main
from harness.processes import wait_for
from harness.windowmanagers import XProperties

TITLE_BAR = 37


class LateFrameManager:
    """A window manager of a few lines on a connection and a thread of its own: it maps and
    moves windows as they ask, answers _NET_REQUEST_FRAME_EXTENTS with an empty frame, and
    tells a title bar's frame only once it has mapped the window. It draws nothing."""

    def __init__(self, display):
        self.d = Xlib.display.Display(display)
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

    def _serve(self):
        while self.running:
            if not self.d.pending_events():
                select.select([self.d.fileno()], [], [], 0.05)
                if not self.d.pending_events():
                    continue
            event = self.d.next_event()
            if event.type == Xlib.X.ClientMessage and event.client_type == self.request:
                self._frame(event.window, [0, 0, 0, 0])
            elif event.type == Xlib.X.MapRequest:
                event.window.map()
                self._frame(event.window, [0, 0, TITLE_BAR, 0])
            elif event.type == Xlib.X.ConfigureRequest:
                fields = {name: getattr(event, name) for bit, name in
                          ((Xlib.X.CWX, "x"), (Xlib.X.CWY, "y"), (Xlib.X.CWWidth, "width"), (Xlib.X.CWHeight, "height"))
                          if event.value_mask & bit}
                event.window.configure(**fields)
            self.d.flush()

    def close(self):
        self.running = False
        self.thread.join()
        self.d.close()


class UnderALateFrame(RealWindowTest):

    def test_the_main_window_shows_centred_with_the_frame_told_after_mapping(self):
        manager = LateFrameManager(self.x.display)
        self.addCleanup(manager.close)
        props = XProperties(self.x.display)
        self.addCleanup(props.close)
        p = self.start_shown()
        width, height = controls.MAIN_SIZE
        centred = ((self.screen[0] - width) // 2, (self.screen[1] - height - TITLE_BAR) // 2 + TITLE_BAR, width, height)

        def shown():
            opaque = props.values(p.window, "_NET_WM_WINDOW_OPACITY") in (None, [0xFFFFFFFF])
            return opaque and props.client_rect(p.window) == centred

        self.assertTrue(wait_for(shown), f"the window stands at {props.client_rect(p.window)}, "
                        f"opacity {props.values(p.window, '_NET_WM_WINDOW_OPACITY')}, not shown at {centred}")


if __name__ == "__main__":
    main()
