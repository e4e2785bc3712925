"""Instruction counts of one process under callgrind, for comparing a change exactly."""

import os
import re
import shutil
import subprocess
import tempfile

from harness.processes import end_group, spawn


def callgrind(cmd, cwd, env, extra_args=(), timeout=600):
    """Instructions counted by callgrind in the started process: 'main' (its first thread)
    and 'all' (every thread), and for the first thread 'before' when --dump-before split it.
    Work moved to a helper thread leaves 'main' but not 'all'. None when nothing was counted."""
    folder = tempfile.mkdtemp(prefix="callgrind-")
    try:
        p = spawn(["valgrind", "--tool=callgrind", "--separate-threads=yes",
                   f"--callgrind-out-file={folder}/out.%p", *extra_args, *cmd],
                  cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            p.wait(timeout=timeout)
        finally:
            end_group(p, grace=1)
        return read_counts(folder, p.pid)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def read_counts(folder, pid):
    counts = {"main": 0, "all": 0}
    # Files of the process itself are out.<pid>[.<dump>]-<thread>; forked helpers write
    # files under their own ids, which are left out.
    for name in os.listdir(folder):
        m = re.fullmatch(rf"out\.{pid}(?:\.(\d+))?-(\d+)", name)
        if not m:
            continue
        with open(os.path.join(folder, name)) as f:
            total = next((int(line.split()[1]) for line in f if line.startswith(("summary:", "totals:"))), 0)
        counts["all"] += total
        if m.group(2) == "01":
            counts["main"] += total
            if m.group(1) == "1":
                counts["before"] = total
    return counts if counts["all"] else None
