"""Window managers from Debian started on a test's own X server, and the window properties
through which they and the program's windows speak to each other.

Each manager runs in a folder and a process group of its own, with a home, configuration
and session bus that belong to the test, so nothing of the machine's desktop is read or left.
"""

import os
import subprocess

import Xlib.X
import Xlib.Xatom
import Xlib.display

from harness.processes import WAIT_TIMEOUT, end_group, spawn, wait_for

# Managers that start with no session around them. xfwm4 and metacity want a session bus:
# each gets one of its own, inside its process group. Without it xfwm4 would have the X server
# start a bus for it, which outlives the test with its settings daemon.
COMMANDS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["dbus-run-session", "--config-file={bus_config}", "--", "xfwm4", "--compositor=off",
              "--sm-client-disable"],
    "metacity": ["dbus-run-session", "--config-file={bus_config}", "--", "metacity", "--compositor=none",
                 "--sm-disable"],
    # KDE Plasma's window manager on X11. Its compositing is off: on Xvfb it would draw with
    # the CPU, and the screen's pictures would then lag behind the windows. kwin 6 takes its
    # global keys, Alt+F4 among them, from the kglobalacceld daemon, which a Plasma session
    # starts beside it and the bus does not start on demand; kwin 5 holds them itself.
    "kwin_x11": ["dbus-run-session", "--config-file={bus_config}", "--", "env", "KWIN_COMPOSE=N", "sh", "-c",
                 'for d in /usr/lib/*/libexec/kglobalacceld; do if [ -x "$d" ]; then "$d" & fi; done; '
                 'exec kwin_x11 --replace'],
}

# The system's session bus configuration, but listening in the manager's own runtime folder:
# the system's puts the socket in /tmp, where it stays when the bus is ended with its group.
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir={runtime}</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# Managers that name themselves on the root window before they manage windows (kwin sets up
# its compositing in between).
NAME_THEMSELVES_EARLY = {"kwin_x11"}


class XProperties:
    """Reads the window properties of one X server through a connection of the test's own."""

    def __init__(self, display):
        self.d = Xlib.display.Display(display)
        self.root = self.d.screen().root

    def close(self):
        self.d.close()

    def atom(self, name):
        return self.d.intern_atom(name)

    def window(self, window_id):
        return self.d.create_resource_object("window", window_id)

    def values(self, window, name):
        """The values of a property as a list, or None when it is not set."""
        target = self.root if window is None else self.window(window)
        prop = target.get_full_property(self.atom(name), Xlib.X.AnyPropertyType)
        return None if prop is None else list(prop.value)

    def atom_names(self, window, name):
        return [self.d.get_atom_name(a) for a in self.values(window, name) or []]

    def wm_name(self):
        """The running window manager's name, or None when no manager runs."""
        check = self.values(None, "_NET_SUPPORTING_WM_CHECK")
        if not check:
            return None
        try:
            if self.values(check[0], "_NET_SUPPORTING_WM_CHECK") != check:
                return None
            name = self.window(check[0]).get_full_property(self.atom("_NET_WM_NAME"), Xlib.X.AnyPropertyType)
        except Exception:
            return None
        return name.value.decode("utf-8", "replace") if name else ""

    def is_desktop_frame(self, window):
        """Whether the window is a frame the desktop draws around another in a client of its
        own (gnome-shell 48's frames client); False for a window that is gone."""
        try:
            wm_class = self.window(window).get_wm_class()
        except Exception:
            return False
        return bool(wm_class) and "mutter-x11-frames" in wm_class

    def work_area(self):
        """(x, y, width, height) of the first desktop's work area, or None without a manager."""
        values = self.values(None, "_NET_WORKAREA")
        return tuple(values[:4]) if values else None

    def frame_extents(self, window):
        """(left, right, top, bottom), or None when no manager framed the window."""
        values = self.values(window, "_NET_FRAME_EXTENTS")
        return tuple(values) if values else None

    def client_rect(self, window):
        """Where the window's own area lies on the screen: (x, y, width, height)."""
        target = self.window(window)
        origin = self.root.translate_coords(target, 0, 0)
        geometry = target.get_geometry()
        return origin.x, origin.y, geometry.width, geometry.height

    def frame_rect(self, window):
        """Where the window as a user sees it, frame included, lies on the screen."""
        x, y, width, height = self.client_rect(window)
        left, right, top, bottom = self.frame_extents(window) or (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def normal_hints(self, window):
        hints = self.window(window).get_wm_normal_hints()
        return {"min": (hints.min_width, hints.min_height), "max": (hints.max_width, hints.max_height)}

    def motif_hints(self, window):
        """(flags, functions, decorations) of _MOTIF_WM_HINTS, or None."""
        values = self.values(window, "_MOTIF_WM_HINTS")
        return tuple(values[:3]) if values else None

    def transient_for(self, window):
        values = self.values(window, "WM_TRANSIENT_FOR")
        return values[0] if values else None


# The bits of _MOTIF_WM_HINTS a window uses to ask for its title bar's buttons.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_RESIZE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 2, 8, 16, 32
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 1, 32, 64


class WindowManager:
    """One window manager on the given X server, up and managing once the constructor returns."""

    def __init__(self, name, xserver, folder):
        self.name = name
        home = os.path.join(folder, "wm-" + name)
        os.makedirs(home, exist_ok=True)
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "DISPLAY": xserver.display,
        }
        bus_config = os.path.join(home, "session-bus.conf")
        with open(bus_config, "w", encoding="utf-8") as f:
            f.write(SESSION_BUS_CONFIG.format(runtime=runtime))
        command = [part.format(bus_config=bus_config) for part in COMMANDS[name]]
        self.log_path = os.path.join(home, "log.txt")
        with open(self.log_path, "wb") as log:
            self.proc = spawn(command, cwd=home, env=env, stdin=subprocess.DEVNULL,
                              stdout=log, stderr=subprocess.STDOUT)
        self.props = XProperties(xserver.display)
        if not wait_for(self.props.wm_name, WAIT_TIMEOUT) or (name in NAME_THEMSELVES_EARLY and not self._frames_windows()):
            self.close()
            raise RuntimeError(f"{name} did not start:\n{self.log()}")

    def _frames_windows(self):
        """Whether the manager frames a window mapped now."""
        d = self.props.d
        screen = d.screen()
        probe = screen.root.create_window(0, 0, 10, 10, 0, screen.root_depth)
        probe.map()
        d.sync()
        try:
            return wait_for(lambda: self.props.frame_extents(probe.id), WAIT_TIMEOUT)
        finally:
            probe.destroy()
            d.sync()

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def close(self):
        end_group(self.proc)
        self.props.close()


class Panel:
    """A strip along the top of the screen that the window managers keep free, as a desktop's
    panel is, so that the work area differs from the screen."""

    def __init__(self, display, height=40):
        self.d = Xlib.display.Display(display)
        screen = self.d.screen()
        self.height = height
        self.window = screen.root.create_window(0, 0, screen.width_in_pixels, height, 0, screen.root_depth,
                                                background_pixel=screen.black_pixel)
        atom = self.d.intern_atom
        self.window.change_property(atom("_NET_WM_WINDOW_TYPE"), Xlib.Xatom.ATOM, 32,
                                    [atom("_NET_WM_WINDOW_TYPE_DOCK")])
        self.window.change_property(atom("_NET_WM_STRUT"), Xlib.Xatom.CARDINAL, 32, [0, 0, height, 0])
        self.window.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xlib.Xatom.CARDINAL, 32,
                                    [0, 0, height, 0, 0, 0, 0, 0, 0, screen.width_in_pixels - 1, 0, 0])
        self.window.map()
        self.d.sync()

    def close(self):
        self.d.close()

