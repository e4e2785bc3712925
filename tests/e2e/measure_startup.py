#!/usr/bin/python3
"""Measures the time from starting the program to its main window being mapped, for each
audio setup, on a private Xvfb server. It reports numbers and asserts nothing: the audio
device opens in the background, so every setup should map the window equally fast.

    /usr/bin/python3 tests/e2e/measure_startup.py build/release/FIGURETAS [runs]
"""

import os
import statistics
import sys
import time

import Xlib.X
import Xlib.display

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ.setdefault("FIGURETAS_DATA", os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../data/bases"))

import soundserver  # noqa: E402
import texts  # noqa: E402
from program import Program, WorkFolder, base_environment  # noqa: E402
from xsession import XServer  # noqa: E402

SETUPS = {
    "dummy": {"SDL_AUDIODRIVER": "dummy"},
    "alsa, no sound card": {"SDL_AUDIODRIVER": "alsa"},
    "SDL's own choice, no server": {"SDL_AUDIODRIVER": None, "PULSE_SERVER": "unix:/nonexistent/native"},
}


def time_to_map(x, display, folder, executable, extra):
    """Seconds from just before the process is started to the main window's MapNotify."""
    root = display.screen().root
    root.change_attributes(event_mask=Xlib.X.SubstructureNotifyMask)
    display.sync()
    while display.pending_events():
        display.next_event()
    env = base_environment(x, folder.runtime, **extra)
    started = time.monotonic()
    program = Program(x, folder, executable=executable, env=env)
    try:
        deadline = started + 20
        while time.monotonic() < deadline:
            if not display.pending_events():
                time.sleep(0.0005)
                continue
            event = display.next_event()
            if event.type != Xlib.X.MapNotify:
                continue
            mapped = time.monotonic()
            name = event.window.get_full_text_property(display.intern_atom("_NET_WM_NAME")) or ""
            if texts.MAIN_CAPTION in name:
                return mapped - started
        raise RuntimeError("the main window was never mapped:\n" + program.stderr())
    finally:
        program.close()


def main():
    executable = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    x = XServer()
    display = Xlib.display.Display(x.display)
    setups = dict(SETUPS)
    server = None
    if soundserver.available():
        server = soundserver.PulseServer()
        setups["PulseAudio server"] = {"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": server.address}
    try:
        results = {name: [] for name in setups}
        # Interleaved, so that a slow moment of the machine does not fall on one setup only.
        for _ in range(runs):
            for name, extra in setups.items():
                folder = WorkFolder()
                try:
                    results[name].append(time_to_map(x, display, folder, executable, extra))
                finally:
                    folder.close()
        for name, times in results.items():
            ms = sorted(t * 1000 for t in times)
            print(f"{name:30s} median {statistics.median(ms):7.1f} ms   min {ms[0]:7.1f}   max {ms[-1]:7.1f}"
                  f"   ({len(ms)} runs)")
        baseline = statistics.median(results["dummy"])
        for name, times in results.items():
            print(f"{name:30s} median - dummy: {(statistics.median(times) - baseline) * 1000:+6.1f} ms")
    finally:
        if server:
            server.close()
        display.close()
        x.close()


if __name__ == "__main__":
    main()
