"""KDE Plasma's compositor for one test: kwin_wayland on a virtual output, with Xwayland, on a
session bus of the test's own, and the Breeze colours a Plasma session writes to kdeglobals,
which Qt's KDE theme reads.

Input goes through the compositor: the org_kde_kwin_fake_input protocol, spoken here over the
Wayland socket directly, so focus and modality are those a person meets. Screenshots come from
kwin's ScreenShot2 interface. The permission checks of both are turned off by kwin's own
variables for the purpose.

The installed kwin_wayland carries a file capability, which a restricted container refuses to
exec; a copy without it, made in the test's folder, runs.
"""

import os
import re
import shutil
import socket
import struct
import threading

from PIL import Image

from harness.desktop import X_SOCKETS, DesktopSession, DesktopUnavailable, help_text
from harness.processes import COMMAND_TIMEOUT, run, wait_for

# evdev codes of the keys and buttons the tests press.
KEYS = {"Return": 28, "space": 57, "Tab": 15, "Escape": 1, "alt": 56, "F4": 62, "ctrl": 29, "shift": 42,
        "j": 36, "J": 36}
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}

BREEZE_COLOURS = "/usr/share/color-schemes/BreezeLight.colors"
# What a Plasma session's kdeglobals holds besides the colour scheme.
GENERAL = "[General]\nColorScheme=BreezeLight\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\n\n[KDE]\nwidgetStyle=Breeze\n\n"


def help_text_version(binary):
    """What the program says for --version."""
    done = run([binary, "--version"], timeout=20)
    return (done.stdout + done.stderr).decode(errors="replace")


class FakeInput:
    """A Wayland client that only binds org_kde_kwin_fake_input and sends its requests."""

    # Requests of the protocol, by opcode.
    AUTHENTICATE, BUTTON, MOTION_ABSOLUTE, KEYBOARD_KEY = 0, 2, 9, 10

    def __init__(self, runtime, display):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # A kwin that stops answering fails the test instead of holding it to its time limit.
        self.sock.settimeout(COMMAND_TIMEOUT)
        self.sock.connect(os.path.join(runtime, display))
        self.next_id = 2
        self.buffer = b""
        registry = self._new_id()
        self._send(1, 1, struct.pack("<I", registry))          # wl_display.get_registry
        globals_ = {}
        for obj, opcode, body in self._roundtrip():
            if obj == registry and opcode == 0:
                name, = struct.unpack_from("<I", body)
                interface, rest = self._string(body[4:])
                globals_[interface] = (name, struct.unpack_from("<I", rest)[0])
        if "org_kde_kwin_fake_input" not in globals_:
            raise DesktopUnavailable("kwin offers no org_kde_kwin_fake_input")
        name, version = globals_["org_kde_kwin_fake_input"]
        if version < 4:
            raise DesktopUnavailable(f"kwin's fake input is version {version}; keys need 4")
        self.fake = self._new_id()
        self._send(registry, 0, struct.pack("<I", name) + self._pack_string("org_kde_kwin_fake_input")
                   + struct.pack("<II", 4, self.fake))          # wl_registry.bind
        self._send(self.fake, self.AUTHENTICATE, self._pack_string("figuretas tests") + self._pack_string("real input"))
        self._roundtrip()

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    @staticmethod
    def _pack_string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    @staticmethod
    def _string(body):
        length, = struct.unpack_from("<I", body)
        return body[4:4 + length - 1].decode(), body[4 + length + (-length % 4):]

    def _send(self, obj, opcode, args=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(args)) << 16 | opcode) + args)

    def _roundtrip(self):
        """Sends wl_display.sync and returns every event that came before its answer."""
        callback = self._new_id()
        self._send(1, 0, struct.pack("<I", callback))
        events = []
        while True:
            while len(self.buffer) < 8 or len(self.buffer) < (struct.unpack_from("<I", self.buffer, 4)[0] >> 16):
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise RuntimeError("kwin closed the fake-input connection")
                self.buffer += chunk
            obj, word = struct.unpack_from("<II", self.buffer)
            size = word >> 16
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if obj == 1 and (word & 0xFFFF) == 0:
                raise RuntimeError(f"Wayland protocol error: {self._string(body[8:])[0]}")
            if obj == callback:
                return events
            events.append((obj, word & 0xFFFF, body))

    def move(self, x, y):
        self._send(self.fake, self.MOTION_ABSOLUTE, struct.pack("<ii", int(x * 256), int(y * 256)))
        self._roundtrip()

    def button(self, code, pressed):
        self._send(self.fake, self.BUTTON, struct.pack("<II", code, 1 if pressed else 0))
        self._roundtrip()

    def key(self, code, pressed):
        self._send(self.fake, self.KEYBOARD_KEY, struct.pack("<II", code, 1 if pressed else 0))
        self._roundtrip()

    # A finger on kwin's fake touch screen, in the output's coordinates; each change is one
    # frame of touch events.
    TOUCH_DOWN, TOUCH_MOTION, TOUCH_UP, TOUCH_FRAME = 4, 5, 6, 8

    def touch_down(self, finger, x, y):
        self._touch(self.TOUCH_DOWN, struct.pack("<Iii", finger, int(x * 256), int(y * 256)))

    def touch_motion(self, finger, x, y):
        self._touch(self.TOUCH_MOTION, struct.pack("<Iii", finger, int(x * 256), int(y * 256)))

    def touch_up(self, finger):
        self._touch(self.TOUCH_UP, struct.pack("<I", finger))

    def _touch(self, opcode, args):
        self._send(self.fake, opcode, args)
        self._send(self.fake, self.TOUCH_FRAME)
        self._roundtrip()

    def close(self):
        self.sock.close()


class KWin(DesktopSession):
    name = "kwin"
    xdg_desktop = "KDE"
    socket = "figuretas-kwin"

    def _start_compositor(self, env):
        self._start_kwin(env)
        # Plasma's session says which Plasma it is; Qt's KDE theme is only loaded with it.
        version = re.search(r"(\d+)\.", help_text_version(self.binary))
        self.session_variables = {"KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": version.group(1) if version else "5"}

    def _start_kwin(self, env):
        installed = shutil.which("kwin_wayland")
        if not installed:
            raise DesktopUnavailable("kwin_wayland is not installed")
        binary = self.binary = os.path.join(self.home, "kwin_wayland")
        shutil.copy(installed, binary)
        text = help_text(binary)
        for flag in ("--virtual", "--xwayland", "--socket"):
            if flag not in text:
                raise DesktopUnavailable(f"this kwin_wayland has no {flag}")
        if not os.path.exists(BREEZE_COLOURS):
            raise DesktopUnavailable(f"{BREEZE_COLOURS} is missing (kwin-style-breeze)")
        with open(BREEZE_COLOURS) as colours, open(os.path.join(self.config, "kdeglobals"), "w") as out:
            out.write(GENERAL + colours.read().replace("[General]", "[ColorScheme]", 1))
        env.update(KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1", KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        self._spawn_compositor([binary, "--virtual", "--width", str(self.width), "--height", str(self.height),
                                "--xwayland", "--socket", self.socket], env)

    def _xwayland(self):
        """The command line of the Xwayland kwin started, or None."""
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/stat") as f:
                    stat = f.read()
                if "(Xwayland)" not in stat or os.getpgid(int(pid)) != self.proc.pid:
                    continue
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().decode().split("\0")
                # Nothing while the process is only being started or is ending.
                if len(command) > 1:
                    return command
            except OSError:
                continue
        return None

    def _listened_x_socket(self):
        """The path of an X socket kwin itself listens on, or None."""
        held = set()
        try:
            for fd in os.listdir(f"/proc/{self.proc.pid}/fd"):
                try:
                    target = os.readlink(f"/proc/{self.proc.pid}/fd/{fd}")
                except OSError:
                    continue
                if target.startswith("socket:["):
                    held.add(target[len("socket:["):-1])
            with open("/proc/net/unix") as sockets:
                for line in sockets.readlines()[1:]:
                    fields = line.split()
                    if len(fields) >= 8 and fields[6] in held and fields[7].startswith(X_SOCKETS + "/X"):
                        return fields[7]
        except OSError:
            pass
        return None

    def _wait_xwayland(self):
        # kwin 5 starts Xwayland at once. kwin 6 listens on the X socket itself and starts
        # Xwayland only when a first X client connects, as a session's own clients do at once:
        # a connection that says nothing wakes it here.
        found = wait_for(lambda: self._xwayland() or self._listened_x_socket(), timeout=30)
        if isinstance(found, str):
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as wake:
                wake.connect(found)
                command = wait_for(self._xwayland, timeout=30)
        else:
            command = found
        if not command:
            raise DesktopUnavailable("kwin started no Xwayland:\n" + self.log()[-3000:])
        display = next((a for a in command[1:] if a.startswith(":")), None)
        auth = command[command.index("-auth") + 1] if "-auth" in command else None
        if not display:
            raise DesktopUnavailable(f"no display in Xwayland's command line {command}")
        if not wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{display[1:]}")):
            raise DesktopUnavailable(f"Xwayland never opened {display}")
        return display, auth

    def _ready(self):
        import dbus
        self.bus = dbus.bus.BusConnection(self.session_bus.address)
        self._closers.insert(0, self.bus.close)
        if not wait_for(lambda: self.bus.name_has_owner("org.kde.KWin"), timeout=60):
            raise DesktopUnavailable("kwin never took its bus name:\n" + self.log()[-3000:])
        self._shooter = dbus.Interface(self.bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                                       "org.kde.KWin.ScreenShot2")
        if not wait_for(self._try_screenshot, timeout=60, interval=0.3):
            raise DesktopUnavailable("kwin never took a screenshot (kwin 6 takes them only when it composites with "
                                     "OpenGL, which needs a GPU render node in /dev/dri):\n" + self.log()[-3000:])
        self._input = FakeInput(self.runtime, self.socket)
        self._closers.insert(0, self._input.close)

    # Input.

    def move(self, x, y):
        self._input.move(x, y)

    def press(self, x, y, button=1):
        self._input.move(x, y)
        self._input.button(BUTTONS[button], True)

    def release(self, x, y, button=1):
        self._input.move(x, y)
        self._input.button(BUTTONS[button], False)

    def key(self, combination):
        keys = [KEYS[k] for k in combination.split("+")]
        for k in keys:
            self._input.key(k, True)
        for k in reversed(keys):
            self._input.key(k, False)

    def touch_down(self, x, y, finger=0):
        self._input.touch_down(finger, x, y)

    def touch_move(self, x, y, finger=0):
        self._input.touch_motion(finger, x, y)

    def touch_up(self, finger=0):
        self._input.touch_up(finger)

    # What the screen shows.

    def screenshot(self):
        import dbus
        read_end, write_end = os.pipe()
        chunks = []

        def drain():
            with os.fdopen(read_end, "rb") as f:
                chunks.append(f.read())

        reader = threading.Thread(target=drain)
        reader.start()
        try:
            meta = self._shooter.CaptureWorkspace({"include-cursor": False, "native-resolution": True},
                                                  dbus.types.UnixFd(write_end))
        finally:
            os.close(write_end)
            reader.join(30)
        width, height, stride = int(meta["width"]), int(meta["height"]), int(meta["stride"])
        data = chunks[0] if chunks else b""
        if len(data) < stride * height:
            raise RuntimeError(f"kwin's screenshot holds {len(data)} bytes for {width}x{height}")
        # QImage's 32-bit formats lie in memory as B, G, R, A on this machine.
        return Image.frombuffer("RGBA", (width, height), data, "raw", "BGRA", stride, 1).convert("RGB")


# A kwin script that prints, once, what kwin knows of every window, one JSON line each.
WINDOWS_SCRIPT = """
const marker = "%s";
// Plasma 6 renamed the list; a property a version lacks is left out.
const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (const w of windows) {
    const g = w.frameGeometry;
    let hasIcon = false;
    try { hasIcon = !w.icon.isNull; } catch (e) {}
    print(marker + JSON.stringify({caption: w.caption, resourceClass: String(w.resourceClass),
        desktopFileName: w.desktopFileName, active: w.active, modal: w.modal, transient: w.transient,
        minimizable: w.minimizable, maximizable: w.maximizable, resizeable: w.resizeable,
        hasIcon: hasIcon, frame: [g.x, g.y, g.width, g.height]}));
}
print(marker + "end");
"""


def _windows(self):
    """What kwin knows of every window: caption, frame, active, modal, and what its title bar
    may offer, read by a script run inside kwin."""
    import dbus
    import json
    self._scripts = getattr(self, "_scripts", 0) + 1
    marker = f"figuretas-windows-{self._scripts}:"
    path = os.path.join(self.home, f"windows{self._scripts}.js")
    with open(path, "w") as f:
        f.write(WINDOWS_SCRIPT % marker)
    scripting = dbus.Interface(self.bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
    number = int(scripting.loadScript(path, f"figuretas{self._scripts}", signature="ss"))
    for object_path in (f"/Scripting/Script{number}", f"/{number}"):
        try:
            dbus.Interface(self.bus.get_object("org.kde.KWin", object_path, introspect=False), "org.kde.kwin.Script").run()
            break
        except dbus.DBusException:
            continue
    ended = wait_for(lambda: marker + "end" in self.log())
    scripting.unloadScript(f"figuretas{self._scripts}")
    if not ended:
        raise RuntimeError("the kwin script printed nothing:\n" + self.log()[-2000:])
    lines = [line.split(marker, 1)[1] for line in self.log().splitlines() if marker in line]
    return [json.loads(line) for line in lines if line != "end"]


KWin.windows = _windows


def scaled(scale, clients_scale_themselves=False):
    """A kwin session class whose virtual output is scaled so (kwin_wayland --scale); the
    output keeps the session's size in logical pixels. With clients_scale_themselves, X11
    programs draw at the scale themselves, as Plasma's "Legacy applications: apply scaling
    themselves" has them: kwin does not enlarge Xwayland's windows, and the X clients are told
    the matching Xft.dpi, as Plasma's session tells them."""

    class ScaledKWin(KWin):
        def _spawn_compositor(self, command, env):
            if clients_scale_themselves:
                with open(os.path.join(self.config, "kwinrc"), "a") as f:
                    f.write(f"\n[Xwayland]\nScale={scale}\n")
            super()._spawn_compositor(command + ["--scale", str(scale)], env)

        def _ready(self):
            super()._ready()
            if clients_scale_themselves:
                env = dict(os.environ, DISPLAY=self.display)
                if self.xauthority:
                    env["XAUTHORITY"] = self.xauthority
                run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                     f"Xft.dpi:\t{round(96 * scale)}\n"], env=env)

    ScaledKWin.scale = scale
    return ScaledKWin
