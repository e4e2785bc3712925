"""The keyboard on the real window: the focus starts on Guardar, shows where it is, moves
with Tab, and Return clicks the focused button."""

import os

import controls
from e2e_case import RealWindowTest, main
from pictures import same_pixels
from xsession import wait_for


class KeyboardFocus(RealWindowTest):
    def look_at(self, p, name):
        x, y, width, height = controls.MAIN[name]
        return self.x.screenshot(*p.at(x, y), width, height)

    def settled_look(self, p, name, unlike=None):
        """The control's look once two screenshots in a row agree (and differ from unlike)."""
        last = [self.look_at(p, name)]

        def steady():
            now = self.look_at(p, name)
            same = same_pixels(now, last[0]) and (unlike is None or not same_pixels(now, unlike))
            last[0] = now
            return same

        wait_for(steady, timeout=5, interval=0.1)
        return last[0]

    def test_the_focus_is_visible_moves_with_tab_and_return_clicks(self):
        p = self.start_shown()
        # The focus frame is drawn once the window holds the keyboard focus. Nothing is
        # clicked before the checks: a click would move the focus.
        self.assertTrue(wait_for(lambda: self.x.focused_window() == p.window), "the window never got the focus")
        guardar_focused = self.settled_look(p, "Button1")
        abrir_plain = self.settled_look(p, "Button2")

        self.x.key("Tab")
        guardar_plain = self.settled_look(p, "Button1", unlike=guardar_focused)
        abrir_focused = self.settled_look(p, "Button2", unlike=abrir_plain)
        self.assertFalse(same_pixels(guardar_plain, guardar_focused), "Guardar looks the same without the focus")
        self.assertFalse(same_pixels(abrir_focused, abrir_plain), "Abrir does not show that it has the focus")

        self.x.key("shift+Tab")
        self.assertTrue(same_pixels(self.settled_look(p, "Button1", unlike=guardar_plain), guardar_focused))
        self.assertTrue(same_pixels(self.settled_look(p, "Button2", unlike=abrir_focused), abrir_plain))

        self.x.key("Return")
        self.assertIsNotNone(p.wait_box(), "Return on the focused Guardar did not click it")
        self.assertTrue(os.path.isfile(self.folder.file("Dibujos", "Nombre.bmp")))
        self.assertTrue(p.dismiss_box())
        self.assertIsNone(p.wait_exit(timeout=0.2))


if __name__ == "__main__":
    main()
