"""The program on GNOME's Wayland session, through its Xwayland server: centred frame included,
a close box only, boxes modal and centred on their window as GNOME places them, the
installed entry's name and icon, and GNOME's theme changing nothing of the windows."""

import dbus

import desktop_case
from desktop_case import centre_offset
from e2e_case import main
from harness.gnome import Gnome


class OnGnome(desktop_case.DesktopTests):
    desktop = Gnome

    def assertTitleBarOffersNoResizing(self, window, what):
        actions = {a.replace("_NET_WM_ACTION_", "") for a in self.props.atom_names(window, "_NET_WM_ALLOWED_ACTIONS")}
        self.report(f"{what}: allowed actions {' '.join(sorted(actions))}")
        self.assertIn("CLOSE", actions)
        self.assertFalse(actions & {"RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "MINIMIZE", "FULLSCREEN"}, what)

    def assertBoxPlaced(self, box, main):
        # GNOME places a modal box over the middle of its window, and its rule wins over the
        # centre of the screen (the main window stands there too, so both hold here).
        self.assertLessEqual(max(centre_offset(box, main)), 2, f"box {box} not centred on its window {main}")

    def assertNamedAsInstalled(self):
        # The shell tells its windows' applications only to the desktop's portal.
        bus = self.session.bus
        bus.request_name("org.freedesktop.impl.portal.desktop.gnome")
        shell = dbus.Interface(bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Introspect"), "org.gnome.Shell.Introspect")
        apps = {str(w.get("title")).strip(): str(w.get("app-id")) for w in shell.GetWindows().values()}
        self.assertEqual(apps.get("FIGURETAS 1.0."), "figuretas.desktop", apps)


if __name__ == "__main__":
    main()
