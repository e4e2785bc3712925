"""A private PulseAudio server with one null sink, whose monitor lets a test record what the
program played."""

import array
import os
import select
import shutil
import subprocess
import tempfile
import time

from xsession import COMMAND_TIMEOUT, end_group, spawn, wait_for

SINK = "figuretas_test"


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

    def pactl(self, *args):
        done = subprocess.run(["pactl", *args], env=self.client_env(), capture_output=True, timeout=COMMAND_TIMEOUT)
        return done.stdout.decode() if done.returncode == 0 else None

    def stream_names(self):
        out = self.pactl("list", "sink-inputs") or ""
        return [line.split("=", 1)[1].strip().strip('"') for line in out.splitlines()
                if line.strip().startswith("application.name =")]

    def heard_while(self, action, threshold=1000, timeout=5):
        """Records the sink while action runs, until a sample louder than threshold arrives
        or timeout passes, and returns the loudest sample magnitude. The null sink delivers
        what was played with a latency of up to a second, so the recording waits for it."""
        recorder = spawn(["parec", f"--device={SINK}.monitor", "--format=s16le", "--channels=1", "--rate=22050",
                          "--raw"], env=self.client_env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        loudest = 0
        pending = b""
        try:
            # The recording counts only once the recorder is connected to the monitor.
            wait_for(lambda: "Source Output #" in (self.pactl("list", "source-outputs") or ""))
            action()
            deadline = time.monotonic() + timeout
            while loudest <= threshold and time.monotonic() < deadline:
                if not select.select([recorder.stdout], [], [], 0.1)[0]:
                    continue
                chunk = os.read(recorder.stdout.fileno(), 65536)
                if not chunk:
                    break
                pending += chunk
                whole = len(pending) // 2 * 2
                samples = array.array("h")
                samples.frombytes(pending[:whole])
                pending = pending[whole:]
                loudest = max([loudest, *(abs(v) for v in samples)])
        finally:
            end_group(recorder, grace=2)
            recorder.stdout.close()
        return loudest

    def close(self):
        end_group(self.proc)
        self._dir.cleanup()
