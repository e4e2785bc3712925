"""The keyboard on the real window: the focus starts on Guardar, is marked where it is,
moves with Tab, and Return clicks the focused button."""

import os

import controls
from e2e_case import RealWindowTest, main
from harness.processes import wait_for

FOCUS_STOPS = ("Button1", "Button2", "Edit1")


class KeyboardFocus(RealWindowTest):
    def marked(self, p, name):
        """Whether the control shows the style's focus mark: a frame in the highlight colour,
        blue where every unfocused control of this window is grey."""
        x, y, width, height = controls.MAIN[name]
        picture = self.x.screenshot(*p.at(x, y), width, height)
        return sum(1 for r, _, b in picture.getdata() if b - r > 40) > 50

    def wait_marked(self, p, focused):
        def only_focused_marked():
            return all(self.marked(p, name) == (name == focused) for name in FOCUS_STOPS)

        self.assertTrue(wait_for(only_focused_marked),
                        f"the focus mark is not on {focused} alone: " +
                        str({name: self.marked(p, name) for name in FOCUS_STOPS}))

    def test_the_focus_is_marked_moves_with_tab_and_return_clicks(self):
        p = self.start_shown()
        # Nothing is clicked before the checks: a click would move the focus.
        self.assertTrue(wait_for(lambda: self.x.focused_window() == p.window), "the window never got the focus")
        self.wait_marked(p, "Button1")
        self.x.key("Tab")
        self.wait_marked(p, "Button2")
        self.x.key("Tab")
        self.wait_marked(p, "Edit1")
        self.x.key("shift+Tab", "shift+Tab")
        self.wait_marked(p, "Button1")

        self.x.key("Return")
        self.assertIsNotNone(p.wait_box(), "Return on the focused Guardar did not click it")
        self.assertTrue(os.path.isfile(self.folder.file("Dibujos", "Nombre.bmp")))
        self.assertTrue(p.dismiss_box())
        self.assertIsNone(p.wait_exit(timeout=0.2))


if __name__ == "__main__":
    main()
