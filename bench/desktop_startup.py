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
    try:
        done = run(command, cwd=cwd, env=env, timeout=45)
    except subprocess.TimeoutExpired:
        return None
    m = re.search(r"frame_ms=(-?[\d.]+)", done.stdout.decode())
    return float(m.group(1)) if m and float(m.group(1)) >= 0 else None


# The start-ups timed on each desktop: (row label, program key, QT_QPA_PLATFORM, other settings).
# The program runs with its own choice of path first, which is Xwayland on both desktops.
ROWS = [
    ("FIGURETAS, its own choice (Xwayland)", "FIGURETAS", None, {}),
    ("bare Qt window, Xwayland", "bare", "xcb", {}),
    ("FIGURETAS, native Wayland", "FIGURETAS", "wayland", {}),
    ("bare Qt window, native Wayland", "bare", "wayland", {}),
]
# What the program leaves as it is on each desktop, timed for the record.
EXTRA_ROWS = {
    "gnome": [("FIGURETAS, native, no EGL (loses Qt's title bar)", "FIGURETAS", "wayland",
               {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION": "none"})],
    "kwin": [("FIGURETAS, native, with EGL (Qt's default)", "FIGURETAS", "wayland",
              {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION": "wayland-egl"})],
}


def measure_desktops(probe, programs, work, elsewhere, runs, cpus, notes):
    """{desktop name: [(row label, [ms...], failures)]} for the desktops that start here.
    programs maps "FIGURETAS" and "bare" to their executables."""
    from harness import gnome, kwin
    from harness.desktop import DesktopUnavailable
    from harness.workfolder import environment

    results = {}
    # Each desktop at 100 %, then at 200 % beside it, where the program draws four times the pixels.
    for desktop, scale in ((gnome.Gnome, 1), (kwin.KWin, 1), (gnome.scaled(2.0), 2), (kwin.scaled(2.0), 2)):
        name = desktop.name if scale == 1 else f"{desktop.name} {scale * 100:.0f} %"
        # Each session in a folder of its own: a desktop names its folder after itself.
        home = os.path.join(elsewhere.path, f"desktop-at-{scale * 100:.0f}")
        os.makedirs(home, exist_ok=True)
        try:
            session = desktop(home, cpus=cpus)
        except DesktopUnavailable as e:
            notes.append(f"{name}: not timed, it cannot run here ({e})")
            continue
        try:
            rows = ROWS + (EXTRA_ROWS.get(desktop.name, []) if scale == 1 else [])
            times = {label: [] for label, *_ in rows}
            failed = {label: 0 for label, *_ in rows}
            for i in range(runs + 1):
                # The programs take turns; the first round only fills the caches.
                for label, key, platform, extra in rows[i % len(rows):] + rows[:i % len(rows)]:
                    folder = work if key == "FIGURETAS" else elsewhere
                    env = environment(folder.runtime, **session.client_env(platform), **extra)
                    cmd = [programs[key]]
                    if platform == "wayland":
                        ms = wayland_first_frame_ms(cmd, folder.path, env, cpus=cpus)
                    else:
                        ms = x_first_frame_ms(probe, cmd, folder.path, env, cpus=cpus)
                    if i == 0:
                        continue
                    if ms is None:
                        failed[label] += 1
                    else:
                        times[label].append(ms)
            results[name] = [(label, times[label], failed[label]) for label, *_ in rows]
        finally:
            session.close()
    return results


def print_desktops(add, results, runs, width=52):
    import statistics
    if not results:
        return
    add("")
    add(f"Start-up on GNOME and KDE Plasma (headless, 1280 x 1024 at 100 %, no GPU): process start to the first "
        f"complete frame (ms, median of {runs}); Xwayland timed by the start-up probe, native Wayland by the client's "
        f"own protocol log. At 200 %: GNOME on a 2560 x 1600 monitor with Xft.dpi 192, kwin_wayland --scale 2")
    for name, rows in results.items():
        desktop, _, scale = name.partition(" ")
        add(f"  {'GNOME (gnome-shell)' if desktop == 'gnome' else 'KDE Plasma (kwin_wayland)'} {scale or '100 %'}")
        medians = {label: (statistics.median(t) if t else None) for label, t, _ in rows}
        for label, t, failed in rows:
            m = medians[label]
            bare = medians["bare Qt window, native Wayland" if "native" in label else "bare Qt window, Xwayland"]
            ratio = f"{m / bare:.2f}× bare" if m and bare and not label.startswith("bare") else ""
            note = f"  ({failed} runs failed)" if failed else ""
            add(f"    {label:{width}} {('—' if m is None else f'{m:,.1f}'):>8}  {ratio}{note}")
