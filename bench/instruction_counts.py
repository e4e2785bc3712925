"""Instruction counts of one process under callgrind, for comparing a change exactly."""

import os
import re
import shutil
import subprocess
import tempfile

from harness.processes import end_group, spawn


def callgrind(cmd, cwd, env, extra_args=(), timeout=600, own_object=None):
    """Instructions counted by callgrind in the started process: 'main' (its first thread)
    and 'all' (every thread), and for the first thread 'before' when --dump-before split it.
    Work moved to a helper thread leaves 'main' but not 'all'. With own_object, the path of an
    executable or library, 'own' is what ran in that object's own code, every thread. None
    when nothing was counted."""
    folder = tempfile.mkdtemp(prefix="callgrind-")
    try:
        p = spawn(["valgrind", "--tool=callgrind", "--separate-threads=yes",
                   f"--callgrind-out-file={folder}/out.%p", *extra_args, *cmd],
                  cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            p.wait(timeout=timeout)
        finally:
            end_group(p, grace=1)
        counts = read_counts(folder, p.pid)
        if counts and own_object:
            counts["own"] = own_cost(folder, p.pid, os.path.realpath(own_object))
        return counts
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


def own_cost(folder, pid, obj):
    """The instructions spent in the code of one object (its functions' self cost) in the
    process's callgrind files. A cost line right after a calls= line is the cost of that call,
    counted where it ran, so it is left out here."""
    total = 0
    for name in os.listdir(folder):
        if not re.fullmatch(rf"out\.{pid}(?:\.\d+)?-\d+", name):
            continue
        names, current, after_call = {}, None, False
        with open(os.path.join(folder, name)) as f:
            for line in f:
                if line.startswith(("ob=", "cob=")):
                    # Objects are named once, where they first appear (also as a call's
                    # target), and later given by number alone.
                    m = re.match(r"c?ob=(?:\((\d+)\))?\s*(.*)", line.rstrip("\n"))
                    if m.group(2):
                        names[m.group(1)] = m.group(2)
                    if line.startswith("ob="):
                        current = names.get(m.group(1), m.group(2))
                elif line.startswith("calls="):
                    after_call = True
                elif line[:1].isdigit() or line[:1] in "+-*":
                    if not after_call and current == obj:
                        fields = line.split()
                        if len(fields) > 1:
                            total += int(fields[1])
                    after_call = False
    return total
