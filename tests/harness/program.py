"""One run of a program in its working folder, its output kept in files there; close() ends it
and everything it started."""

import subprocess

from harness.processes import WAIT_TIMEOUT, end_group, spawn


class Program:
    def __init__(self, command, folder, env):
        self.folder = folder
        self.stdout_path = folder.file("stdout.txt")
        self.stderr_path = folder.file("stderr.txt")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = spawn(list(command), cwd=folder.path, env=env,
                              stdin=subprocess.DEVNULL, stdout=out, stderr=err)

    def close(self):
        end_group(self.proc)

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_exit(self, timeout=WAIT_TIMEOUT):
        """The exit code, or None while the program still runs after the timeout."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
