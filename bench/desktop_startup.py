"""Start-up on the GNOME and KDE Plasma sessions: the program and the bare Qt window, each
through Xwayland and as a native Wayland client, on a headless desktop started for the purpose.

Through Xwayland the start-up probe times the first complete frame as on any X server. A
native Wayland client is timed by its own protocol log (WAYLAND_DEBUG): the first commit of a
surface that was given a buffer, which for a Qt widget window holds every control, since the
window paints all of them in its first pass. Both methods end at the frame the program hands
to the compositor."""

import os
import re
import subprocess
import time

from harness.processes import end_group, run, spawn

_REQUEST = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s+-> wl_surface@(\d+)\.(attach|commit)\((.*)\)")
_WRAP = 1 << 32


def _realtime_us():
    return int(time.clock_gettime(time.CLOCK_REALTIME) * 1e6) % _WRAP


def wayland_first_frame_ms(cmd, cwd, env, timeout=30, cpus=None):
    """Milliseconds from the start of the process to its first commit of a surface with a
    buffer, read from libwayland's own log of the requests (its times are the wall clock in
    microseconds, modulo 2^32); None when none came."""
    env = dict(env, WAYLAND_DEBUG="client")
    command = ["taskset", "-c", cpus, *cmd] if cpus else list(cmd)
    start = _realtime_us()
    p = spawn(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
              stderr=subprocess.PIPE, text=True, errors="replace")
    attached = set()
    deadline = time.monotonic() + timeout
    try:
        for line in p.stderr:
            m = _REQUEST.match(line)
            if m:
                surface, request = m.group(3), m.group(4)
                if request == "attach" and not m.group(5).startswith("nil"):
                    attached.add(surface)
                elif request == "commit" and surface in attached:
                    stamp = int(m.group(1)) * 1000 + int(m.group(2))
                    return ((stamp - start) % _WRAP) / 1000.0
            if time.monotonic() > deadline:
                break
        return None
    finally:
        end_group(p, grace=1)


def x_first_frame_ms(probe, cmd, cwd, env, cpus=None):
    """The start-up probe's first complete frame on the session's X server, or None."""
    command = [probe, "--idle-ms", "500", "--timeout-ms", "30000", "--", *cmd]
    if cpus:
        command = ["taskset", "-c", cpus, *command]
    done = run(command, cwd=cwd, env=env, timeout=45)
    m = re.search(r"frame_ms=(-?[\d.]+)", done.stdout.decode())
    return float(m.group(1)) if m and float(m.group(1)) >= 0 else None
