"""The program on KDE Plasma's Wayland session (kwin), through its Xwayland server: centred
frame included although kwin tells its frame only once it has drawn it, no maximising or
resizing (kwin insists on offering minimise), boxes modal and centred on the screen, the
installed entry's name and icon, and the KDE theme with Breeze's colours changing nothing of
the windows."""

import desktop_case
from desktop_case import centre_offset
from e2e_case import main
from harness.kwin import KWin
from harness.processes import wait_for


class OnKde(desktop_case.DesktopTests):
    desktop = KWin
    # kwin draws the frame of a native Wayland window itself.
    native_without_egl = True

    def kwin_window(self, caption):
        found = [w for w in self.session.windows() if w["caption"].strip() == caption.strip()]
        self.assertTrue(found, f"kwin knows no window {caption!r}")
        return found[0]

    def assertTitleBarOffersNoResizing(self, window, what):
        name = self.props.values(window, "_NET_WM_NAME")
        w = self.kwin_window(bytes(name).decode())
        self.report(f"{what}: maximizable {w['maximizable']}, resizeable {w['resizeable']}, "
                    f"minimizable {w['minimizable']} (kwin offers minimise to every window)")
        self.assertFalse(w["maximizable"], what)
        self.assertFalse(w["resizeable"], what)

    def assertBoxPlaced(self, box, main):
        self.assertLessEqual(max(centre_offset(box, self.screen)), 2, f"box {box} not centred on {self.screen}")

    def wait_click_taken(self, main, box):
        # kwin makes the window clicked the active one and moves the keyboard to it, and the
        # program hands the keys it gets there to its box; a key sent while kwin is still
        # moving the keyboard may reach no window at all.
        self.assertTrue(wait_for(lambda: self.props.values(None, "_NET_ACTIVE_WINDOW") == [main]),
                        "kwin never took the click on the main window")

    def assertNamedAsInstalled(self):
        w = self.kwin_window("FIGURETAS 1.0.")
        self.assertEqual(w["desktopFileName"], "figuretas", w)
        self.assertTrue(w["hasIcon"], w)

    def assertBoxLooksPlain(self, box, plain_box):
        # The box's text is in the desktop's own font, which KDE's theme sets, so its size and
        # the shades of its letters may differ; its colours may not.
        def background(picture):
            return max(picture.getcolors(picture.size[0] * picture.size[1]))[1]

        self.report(f"message box {box.size} under KDE's theme, {plain_box.size} without it")
        self.assertEqual(background(box), background(plain_box), "the desktop's theme changed the box's colour")

if __name__ == "__main__":
    main()
