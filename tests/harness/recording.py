"""Recording what a sound server's sink plays, to tell whether a sound was heard."""

import array
import os
import select
import subprocess
import time

from harness.processes import end_group, spawn, wait_for

# The format every recorder here is asked for: what the level below is read from.
RATE = 22050
FORMAT_ARGS = {"parec": ["--format=s16le", "--channels=1", f"--rate={RATE}", "--raw"],
               "pw-record": ["--format", "s16", "--channels", "1", "--rate", str(RATE)]}


def loudest_while(recorder, env, connected, action, threshold=1000, timeout=5):
    """Runs the recorder (writing signed 16-bit mono samples to its standard output), waits
    until connected() says it listens, runs action, and returns the loudest sample magnitude
    recorded until one louder than threshold arrives or timeout passes. A null sink delivers
    what was played with a latency of up to a second, so the recording waits for it."""
    proc = spawn(recorder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    loudest = 0
    pending = b""
    try:
        if not wait_for(connected):
            raise RuntimeError(f"{recorder[0]} never connected to the sink")
        action()
        deadline = time.monotonic() + timeout
        while loudest <= threshold and time.monotonic() < deadline:
            if not select.select([proc.stdout], [], [], 0.1)[0]:
                continue
            chunk = os.read(proc.stdout.fileno(), 65536)
            if not chunk:
                break
            pending += chunk
            whole = len(pending) // 2 * 2
            samples = array.array("h")
            samples.frombytes(pending[:whole])
            pending = pending[whole:]
            loudest = max([loudest, *(abs(v) for v in samples)])
    finally:
        end_group(proc, grace=2)
        proc.stdout.close()
    return loudest
