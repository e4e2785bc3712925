"""GNOME for one test: gnome-shell as a headless Wayland display server on one virtual monitor,
with Xwayland, on a session bus and a system bus of the test's own, and GNOME's default
settings as a desktop session reads them (XDG_CURRENT_DESKTOP=GNOME turns on GNOME's own
values, among them boxes attached to the window that opened them).

Input goes through the compositor's own virtual devices (its remote-desktop interface), so a
click lands where a person's would, focus and modality included. Screenshots come from the
shell's screenshot interface, which only answers a caller that owns the bus name
org.gnome.Screenshot.
"""

import glob
import os
import subprocess
import tempfile

from PIL import Image

from harness.desktop import Bus, DesktopSession, DesktopUnavailable, help_text
from harness.processes import run, wait_for

# Keys by their evdev codes, as the remote-desktop interface takes them (its keysym requests
# lose Tab on the way).
KEYS = {"Return": 28, "space": 57, "Tab": 15, "Escape": 1, "alt": 56, "F4": 62, "ctrl": 29, "shift": 42,
        "j": 36}
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # evdev codes: left, middle, right

# Settings a test session needs that are not the program's business: no notification banners
# over the windows, no overview when the pointer passes the top-left corner.
SETTINGS = """\
[org/gnome/desktop/notifications]
show-banners=false

[org/gnome/desktop/interface]
enable-hot-corners=false
"""


class Gnome(DesktopSession):
    name = "gnome"
    xdg_desktop = "GNOME"
    socket = "figuretas-gnome"

    def _start_compositor(self, env):
        text = help_text("gnome-shell")
        if "--headless" not in text or "--virtual-monitor" not in text:
            raise DesktopUnavailable("this gnome-shell has no --headless or --virtual-monitor")
        # gnome-shell ends at start-up without a system bus; one of the test's own is enough.
        system_bus = Bus(self.runtime, "system_bus", env)
        self._closers.append(system_bus.close)
        settings = os.path.join(self.config, "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(SETTINGS)
        env.update(DBUS_SYSTEM_BUS_ADDRESS=system_bus.address, GSETTINGS_BACKEND="keyfile")
        # Later versions run as a Wayland server by default and may drop the flag.
        command = ["gnome-shell"] + (["--wayland"] if "--wayland " in text else [])
        command += ["--headless", "--virtual-monitor", f"{self.width}x{self.height}", "--wayland-display=" + self.socket]
        self._spawn_compositor(command, env)

    def _wait_xwayland(self):
        display = self.xwayland_display_from_log(r"Using public X11 display (:\d+)")
        auth = wait_for(lambda: glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*")))
        if not auth:
            raise DesktopUnavailable("gnome-shell left no Xwayland authority file")
        return display, auth[0]

    def _ready(self):
        import dbus
        self.bus = dbus.bus.BusConnection(self.session_bus.address)
        self._closers.insert(0, self.bus.close)
        self.bus.request_name("org.gnome.Screenshot")
        # The shell's interfaces appear once it has started.
        if not wait_for(lambda: self.bus.name_has_owner("org.gnome.Shell.Screenshot"), timeout=60):
            raise DesktopUnavailable("gnome-shell never offered its screenshot interface:\n" + self.log()[-3000:])
        self._shooter = dbus.Interface(self.bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot"),
                                       "org.gnome.Shell.Screenshot")
        if not wait_for(self._try_screenshot, timeout=60, interval=0.3):
            raise DesktopUnavailable("gnome-shell never took a screenshot:\n" + self.log()[-3000:])
        # gnome-shell 48 opens its overview at the end of its start-up, after a request to leave
        # it made earlier: the overview is left (below) once the shell has finished starting.
        if not wait_for(lambda: "GNOME Shell started at" in self.log(), timeout=60):
            raise DesktopUnavailable("gnome-shell never finished starting:\n" + self.log()[-3000:])
        desktop = dbus.Interface(self.bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                                 "org.gnome.Mutter.RemoteDesktop")
        path = desktop.CreateSession()
        self._input = dbus.Interface(self.bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                                     "org.gnome.Mutter.RemoteDesktop.Session")
        self._input.Start()
        self._closers.insert(0, self._input.Stop)
        # The virtual pointer only moves by steps: it is pushed into the bottom-right corner,
        # which is then where it is known to be.
        self._input.NotifyPointerMotionRelative(10000.0, 10000.0)
        self._pointer = (self.width - 1, self.height - 1)
        # The virtual keyboard is made at its first key, which is lost on the way: a Shift
        # that does nothing goes first.
        self.key("shift")
        # The shell starts in its overview; a person leaves it before using a program, with
        # Escape where the shell does not let a caller close it.
        shell = dbus.Interface(self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell"), "org.freedesktop.DBus.Properties")
        try:
            shell.Set("org.gnome.Shell", "OverviewActive", False)
        except dbus.DBusException:
            self.key("Escape")
        if not wait_for(lambda: not shell.Get("org.gnome.Shell", "OverviewActive")):
            raise DesktopUnavailable("gnome-shell stayed in its overview")

    # Input.

    def move(self, x, y):
        dx, dy = x - self._pointer[0], y - self._pointer[1]
        if dx or dy:
            self._input.NotifyPointerMotionRelative(float(dx), float(dy))
        self._pointer = (x, y)

    def press(self, x, y, button=1):
        self.move(x, y)
        self._input.NotifyPointerButton(BUTTONS[button], True)

    def release(self, x, y, button=1):
        self.move(x, y)
        self._input.NotifyPointerButton(BUTTONS[button], False)

    def key(self, combination):
        """Presses and releases a key or a combination such as "alt+F4"."""
        keys = [KEYS[k] for k in combination.split("+")]
        for k in keys:
            self._input.NotifyKeyboardKeycode(k, True)
        for k in reversed(keys):
            self._input.NotifyKeyboardKeycode(k, False)

    # A finger, in the monitor's coordinates, on a touch screen made at the first touch.

    def prepare_touch(self):
        """Makes the touch screen now, before a program starts: Xwayland offers its X clients
        a touch device only from the first touch on, and a program started earlier loses its
        first touch."""
        self._touch_screen()

    def touch_down(self, x, y, finger=0):
        self._touch_screen().down(x, y, finger)

    def touch_move(self, x, y, finger=0):
        self._touch_screen().move(x, y, finger)

    def touch_up(self, finger=0):
        self._touch_screen().up(finger)

    def _touch_screen(self):
        if getattr(self, "_touch", None) is None:
            self._touch = _Touch(self)
        return self._touch

    # What the screen shows.

    def screenshot(self):
        with tempfile.TemporaryDirectory(dir=self.home) as shots:
            path = os.path.join(shots, "shot.png")
            ok, _ = self._shooter.Screenshot(False, False, path)
            if not ok:
                raise RuntimeError("gnome-shell refused the screenshot")
            with Image.open(path) as picture:
                return picture.convert("RGB")


def apply_scale(session, scale):
    """Scales the session's one monitor, as GNOME's display settings do, and tells the X
    clients the matching Xft.dpi, as GNOME's settings daemon does for Xwayland. Raises
    DesktopUnavailable where mutter does not offer the scale for the monitor's size; fractional
    scales need the session started with mutter's scale-monitor-framebuffer feature."""
    import dbus
    config = dbus.Interface(session.bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig"),
                            "org.gnome.Mutter.DisplayConfig")
    serial, monitors, _, _ = config.GetCurrentState()
    (connector, *_), modes, _ = monitors[0]
    mode = next(m for m in modes if m[6].get("is-current"))
    # Mutter offers fractional scales that fit the mode's pixels, such as 1.5023 for 150 %.
    offered = [float(s) for s in mode[5] if abs(float(s) - scale) < 0.01]
    if not offered:
        raise DesktopUnavailable(f"mutter offers no scale {scale} for {mode[0]}, only {list(map(float, mode[5]))}")
    scale = offered[0]
    # Method 1: for this session only, with nothing to confirm.
    config.ApplyMonitorsConfig(serial, dbus.UInt32(1),
                               [(0, 0, float(scale), dbus.UInt32(0), True, [(connector, mode[0], {})])], {})
    if not wait_for(lambda: float(config.GetCurrentState()[2][0][2]) == scale):
        raise DesktopUnavailable(f"mutter did not take the scale {scale}")
    # xprop, not python-xlib, whose second connection in a process that has used RandR fails.
    env = dict(os.environ, DISPLAY=session.display)
    if session.xauthority:
        env["XAUTHORITY"] = session.xauthority
    run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
         f"Xft.dpi:\t{round(96 * scale)}\n"], env=env)


def scaled(scale):
    """A GNOME session class whose one monitor is scaled so, on a monitor large enough for
    mutter to offer 200 % (it keeps every scaled monitor 800 x 480 or larger)."""

    class ScaledGnome(Gnome):
        width, height = 2560, 1600

        def _ready(self):
            super()._ready()
            apply_scale(self, scale)

    ScaledGnome.scale = scale
    return ScaledGnome


class _Touch:
    """A touch screen on the session's monitor, through the compositor's remote-desktop
    interface: its touch requests go to a screen-cast stream of the monitor, which mutter
    makes with PipeWire, so a PipeWire server of the session's own runs beside it."""

    def __init__(self, session):
        import dbus
        from harness.processes import end_group, spawn
        env = dict(session.env_base, DBUS_SESSION_BUS_ADDRESS=session.session_bus.address)
        log = open(os.path.join(session.home, "pipewire.log"), "wb")
        pipewire = spawn(["pipewire"], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        session._closers.insert(0, lambda: end_group(pipewire))
        if not wait_for(lambda: os.path.exists(os.path.join(session.runtime, "pipewire-0"))):
            raise DesktopUnavailable("pipewire did not start in the GNOME session")
        bus = session.bus
        desktop = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                                 "org.gnome.Mutter.RemoteDesktop")
        remote = bus.get_object("org.gnome.Mutter.RemoteDesktop", desktop.CreateSession())
        session_id = remote.Get("org.gnome.Mutter.RemoteDesktop.Session", "SessionId",
                                dbus_interface="org.freedesktop.DBus.Properties")
        casts = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast"),
                               "org.gnome.Mutter.ScreenCast")
        cast = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast",
                                             casts.CreateSession({"remote-desktop-session-id": session_id})),
                              "org.gnome.Mutter.ScreenCast.Session")
        self.stream = cast.RecordMonitor("", {})
        self.input = dbus.Interface(remote, "org.gnome.Mutter.RemoteDesktop.Session")
        self.input.Start()
        session._closers.insert(0, self.input.Stop)
        self.UInt32 = dbus.UInt32
        # The virtual touch screen is made at its first touch, which is lost on the way: a
        # tap on the desktop's bare corner, where a tap does nothing, goes first. Every later
        # touch counts, so a test still sees a touch the program loses.
        corner = (session.width - 2, session.height - 2)
        self.down(*corner)
        self.up()

    def down(self, x, y, finger=0):
        self.input.NotifyTouchDown(self.stream, self.UInt32(finger), float(x), float(y))

    def move(self, x, y, finger=0):
        self.input.NotifyTouchMotion(self.stream, self.UInt32(finger), float(x), float(y))

    def up(self, finger=0):
        self.input.NotifyTouchUp(self.UInt32(finger))


def side_by_side(first, second):
    """A GNOME session class with two virtual monitors of these sizes, (width, height), the
    first on the left and primary, as a laptop with a projector to its right."""

    class TwoMonitorGnome(Gnome):
        width, height = first[0] + second[0], max(first[1], second[1])
        monitors = ((0, 0, *first), (first[0], 0, *second))

        def _spawn_compositor(self, command, env):
            at = command.index("--virtual-monitor")
            command = command[:at] + ["--virtual-monitor", "%dx%d" % first, "--virtual-monitor", "%dx%d" % second] \
                + command[at + 2:]
            super()._spawn_compositor(command, env)

        def _ready(self):
            super()._ready()
            # The pointer was pushed into the corner of the monitors' bounding box, which
            # is the corner of the taller monitor's column; it is known again from there.
            self._input.NotifyPointerMotionRelative(10000.0, 10000.0)
            self._pointer = (self.width - 1, second[1] - 1)

    return TwoMonitorGnome
