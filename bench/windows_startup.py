#!/usr/bin/python3
"""The Windows build under Wine, for `make bench`: the start-up of FIGURETAS.exe to its first
complete frame beside a bare Qt window built with the same Qt, taking turns in one run, and
the sizes of the installer, the zip and the installed program. Runs inside
tests/windows/wine-session, which gives it a fresh Wine prefix and an X display.

  windows_startup.py --probe STARTUP_PROBE --wine-run WINE_RUN --program FIGURETAS.exe
                     --bare bare_qt_window.exe --packages FOLDER --version V [--runs N]
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)


def probe(args, command, cwd):
    done = subprocess.run([args.probe, "--idle-ms", "500", "--timeout-ms", "90000", "--", args.wine_run, *command],
                          cwd=cwd, capture_output=True, text=True, timeout=120)
    m = re.search(r"map_ms=([\d.]+) hwm_kb=(-?\d+) rss_kb=-?\d+ frame_ms=(-?[\d.]+)", done.stdout)
    if done.returncode != 0 or not m:
        return None
    frame = float(m.group(3))
    return float(m.group(1)), frame if frame >= 0 else None


BARE = "bare Qt window (same Qt)"


def kb(path):
    return os.path.getsize(path) // 1024 if os.path.exists(path) else None


def main():
    ap = argparse.ArgumentParser()
    for name in ("probe", "wine-run", "program", "bare", "packages", "version"):
        ap.add_argument("--" + name, required=True)
    ap.add_argument("--runs", type=int, default=9)
    args = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="figuretas-bench-") as work:
        os.mkdir(os.path.join(work, "Dibujos"))
        shutil.copytree(os.path.join(ROOT, "data", "bases"), os.path.join(work, "bases"))
        # The bare window is started with the platform and font engine the program chooses for
        # itself, and once more with Qt's defaults.
        subjects = {"FIGURETAS.exe": [args.program],
                    BARE: [args.bare, "-platform", "windows:fontengine=freetype"],
                    "bare Qt window, Qt's defaults": [args.bare]}
        times = {name: [] for name in subjects}
        # One unmeasured run each: Wine starts its services with the prefix's first program.
        for command in subjects.values():
            probe(args, command, work)
        for i in range(args.runs):
            names = list(subjects)
            for name in names[i % len(names):] + names[:i % len(names)]:
                result = probe(args, subjects[name], work)
                if result and result[1] is not None:
                    times[name].append(result)

    print(f"Windows build under Wine ({args.runs} runs each, medians)")
    print(f"  {'program':30} {'window mapped':>14} {'first frame':>12}")
    medians = {}
    for name, results in times.items():
        if not results:
            print(f"  {name:30} {'no window':>14}")
            continue
        mapped = statistics.median(r[0] for r in results)
        frame = statistics.median(r[1] for r in results)
        medians[name] = frame
        print(f"  {name:30} {mapped:11.0f} ms {frame:9.0f} ms")
    if "FIGURETAS.exe" in medians and BARE in medians:
        print(f"  first frame, FIGURETAS.exe / bare Qt window: {medians['FIGURETAS.exe'] / medians[BARE]:.2f}")

    folder = args.packages
    stage = os.path.join(folder, "stage")
    installed = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(stage) for f in fs) // 1024
    print("Windows packages")
    print(f"  installer  figuretas-{args.version}-setup.exe    {kb(os.path.join(folder, f'figuretas-{args.version}-setup.exe'))} KB")
    print(f"  portable   figuretas-{args.version}-windows.zip  {kb(os.path.join(folder, f'figuretas-{args.version}-windows.zip'))} KB")
    print(f"  installed program folder              {installed} KB")


main()
