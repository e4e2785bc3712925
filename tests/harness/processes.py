"""Starting helper processes so that none of them outlives the test or benchmark that
started it: each runs as the leader of a process group of its own, is told to die with its
starter, and is ended with everything it started by signalling its group."""

import ctypes
import os
import signal
import subprocess
import time

# Generous limits that only keep a broken run from hanging; nothing here measures speed.
COMMAND_TIMEOUT = 20
WAIT_TIMEOUT = 20

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL("libc.so.6", use_errno=True)


def _die_with_starter():
    # Runs in the child just before exec: when the starter dies, the child gets SIGKILL.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(args, **kwargs):
    """Starts a process as the leader of a new process group that dies with its starter."""
    return subprocess.Popen(args, start_new_session=True, preexec_fn=_die_with_starter, **kwargs)


def end_group(proc, grace=5, first_signal=signal.SIGTERM, leader_first=False):
    """Ends a process started by spawn() together with everything it started: first_signal,
    then SIGKILL for what is left after the grace seconds. leader_first sends first_signal to
    the leader alone and waits for it before the group gets it: a display server that tidies
    up after the helpers it started (mutter and kwin remove their X lock files and sockets)
    only does so when those helpers have not been ended under it."""
    if leader_first and proc.poll() is None:
        proc.send_signal(first_signal)
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    if proc.poll() is None:
        _signal_group(proc, first_signal, grace)
    # Children that outlived the leader still carry its group id.
    _signal_group(proc, signal.SIGKILL, grace)


def _signal_group(proc, sig, grace):
    """Sends sig to the process group led by proc and waits up to grace seconds for the leader."""
    try:
        os.killpg(proc.pid, sig)
    except ProcessLookupError:
        pass
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        pass


def run(args, timeout=COMMAND_TIMEOUT, input=None, **kwargs):
    """Runs a command to completion in a group of its own, like subprocess.run with
    capture_output; on a timeout the whole group is ended and TimeoutExpired raised."""
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    kwargs.setdefault("stdin", subprocess.PIPE if input is not None else subprocess.DEVNULL)
    proc = spawn(list(args), **kwargs)
    try:
        out, err = proc.communicate(input, timeout)
    finally:
        end_group(proc, grace=1)
    return subprocess.CompletedProcess(proc.args, proc.returncode, out, err)


def wait_for(probe, timeout=WAIT_TIMEOUT, interval=0.05):
    """Calls probe until it returns something true, and returns that; None after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)
