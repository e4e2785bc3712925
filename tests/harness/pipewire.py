"""A private PipeWire server as Debian's desktop runs it: pipewire, the wireplumber session
manager and the pipewire-pulse server, with one null sink whose monitor a test records.

Wireplumber ends at once without a session bus, so a private D-Bus daemon runs beside
them. Every process has a process group of its own in one private runtime folder; stop()
kills the sound server as a crash would, close() ends the rest and removes the folder."""

import os
import shutil
import signal
import subprocess
import tempfile

from harness.processes import COMMAND_TIMEOUT, end_group, run, spawn, wait_for
from harness.pulseaudio import SINK, pactl, stream_names
from harness.recording import FORMAT_ARGS, loudest_while

TOOLS = ("dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse", "pactl", "pw-record", "pw-link")


def available():
    return all(shutil.which(tool) for tool in TOOLS)


class PipeWireServer:
    def __init__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="figuretas-pipewire-")
        self.path = self._dir.name
        os.chmod(self.path, 0o700)
        self.bus = "unix:path=" + os.path.join(self.path, "bus")
        self.pulse_address = "unix:" + os.path.join(self.path, "pulse", "native")
        self._server = []
        try:
            self._bus_proc = self._start("dbus-daemon", "--session", "--nofork", "--nopidfile",
                                         f"--address={self.bus}")
            self._await(lambda: os.path.exists(os.path.join(self.path, "bus")), "D-Bus")
            self._server.append(self._start("pipewire"))
            self._await(lambda: os.path.exists(os.path.join(self.path, "pipewire-0")), "pipewire")
            self._server.append(self._start("wireplumber"))
            self._server.append(self._start("pipewire-pulse"))
            self._await(lambda: self.pactl("info") is not None, "pipewire-pulse")
            self._await(lambda: "WirePlumber" in self._pw("pw-cli", "ls", "Client"), "wireplumber")
            self._await(lambda: self.pactl("load-module", "module-null-sink", f"sink_name={SINK}"), "the null sink")
            self.pactl("set-default-sink", SINK)
            self._await(lambda: (self.pactl("get-default-sink") or "").strip() == SINK, "the default sink")
        except Exception:
            self.close()
            raise

    def _start(self, *command):
        name = os.path.basename(command[0])
        with open(os.path.join(self.path, name + ".log"), "wb") as log:
            return spawn(list(command), env=self.client_env(), cwd=self.path,
                         stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def _await(self, probe, what):
        if not wait_for(probe):
            raise RuntimeError(f"{what} did not start; the logs are in {self.path}")

    def _pw(self, *command):
        done = run(list(command), env=self.client_env(), timeout=COMMAND_TIMEOUT)
        return done.stdout.decode(errors="replace") if done.returncode == 0 else ""

    def client_env(self):
        """The environment of the server's own processes and of the tools that talk to it,
        with no configuration or state of the machine's user."""
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.path,
                "XDG_RUNTIME_DIR": self.path, "XDG_CONFIG_HOME": os.path.join(self.path, "config"),
                "XDG_STATE_HOME": os.path.join(self.path, "state"), "DBUS_SESSION_BUS_ADDRESS": self.bus,
                "PULSE_SERVER": self.pulse_address}

    def program_env(self):
        """What the program needs beside its own environment to find this server: the
        runtime folder, which holds the sockets of both sides as on a desktop."""
        return {"XDG_RUNTIME_DIR": self.path}

    def pactl(self, *args):
        return pactl(self.client_env(), *args)

    def stream_names(self):
        """Application names of the streams playing, native ones included."""
        return stream_names(self.client_env())

    def heard_while(self, action, threshold=1000, timeout=5):
        """The loudest sample pw-record took from the sink's monitor while action ran."""
        recorder = ["pw-record", "-P", "{ stream.capture.sink=true }", "--target", SINK, *FORMAT_ARGS["pw-record"], "-"]
        return loudest_while(recorder, self.client_env(),
                             lambda: "pw-record:input" in self._pw("pw-link", "-l"),
                             action, threshold, timeout)

    def stop(self):
        """Kills the sound server, last started first, as when it crashes."""
        for proc in reversed(self._server):
            end_group(proc, first_signal=signal.SIGKILL)
        self._server = []

    def close(self):
        self.stop()
        if getattr(self, "_bus_proc", None):
            end_group(self._bus_proc)
        self._dir.cleanup()
