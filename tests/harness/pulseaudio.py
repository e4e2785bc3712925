"""A private PulseAudio server with one null sink, whose monitor lets a test record what the
program played."""

import os
import shutil
import signal
import subprocess
import tempfile

from harness.processes import COMMAND_TIMEOUT, end_group, run, spawn, wait_for
from harness.recording import FORMAT_ARGS, loudest_while

SINK = "figuretas_test"


def pactl(env, *args):
    """pactl's output against the server env names, or None when it fails."""
    done = run(["pactl", *args], env=env, timeout=COMMAND_TIMEOUT)
    return done.stdout.decode() if done.returncode == 0 else None


def stream_names(env):
    """The application names of the streams playing on the server."""
    out = pactl(env, "list", "sink-inputs") or ""
    return [line.split("=", 1)[1].strip().strip('"') for line in out.splitlines()
            if line.strip().startswith("application.name =")]


def available():
    return all(shutil.which(tool) for tool in ("pulseaudio", "pactl", "parec"))


class PulseServer:
    def __init__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="figuretas-pulse-")
        self.path = self._dir.name
        os.chmod(self.path, 0o700)
        self.address = f"unix:{self.path}/native"
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.path,
               "XDG_RUNTIME_DIR": self.path, "PULSE_RUNTIME_PATH": self.path}
        # -n skips the system's default modules: no real cards, no D-Bus, only the null sink
        # and a socket of our own that needs no cookie.
        with open(os.path.join(self.path, "pulseaudio.log"), "wb") as log:
            self.proc = spawn(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                               f"--load=module-null-sink sink_name={SINK}",
                               f"--load=module-native-protocol-unix socket={self.path}/native auth-anonymous=1"],
                              env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        if not wait_for(lambda: self.pactl("info") is not None):
            self.close()
            raise RuntimeError("the PulseAudio server did not start")

    def client_env(self):
        return {"PULSE_SERVER": self.address, "HOME": self.path, "PATH": os.environ.get("PATH", "/usr/bin:/bin")}

    def program_env(self):
        """What the program needs beside its own environment to find this server."""
        return {"PULSE_SERVER": self.address}

    def pactl(self, *args):
        return pactl(self.client_env(), *args)

    def stream_names(self):
        return stream_names(self.client_env())

    def heard_while(self, action, threshold=1000, timeout=5):
        """The loudest sample recorded from the sink's monitor while action runs."""
        return loudest_while(["parec", f"--device={SINK}.monitor", *FORMAT_ARGS["parec"]], self.client_env(),
                             lambda: "Source Output #" in (self.pactl("list", "source-outputs") or ""),
                             action, threshold, timeout)

    def stop(self):
        """Kills the server, as when it crashes."""
        end_group(self.proc, first_signal=signal.SIGKILL)

    def close(self):
        self.stop()
        self._dir.cleanup()
