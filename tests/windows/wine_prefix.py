"""A Wine prefix of a test's own, copied from the session's fresh one (FIGURETAS_WINE_TEMPLATE,
made by tests/windows/wine-session), so that every Windows program a test starts has its own
prefix, its own wineserver and the test's own X display. close() ends its wineserver."""

import os
import shutil
import subprocess

from harness.processes import run


class WinePrefix:
    def __init__(self, folder):
        template = os.environ.get("FIGURETAS_WINE_TEMPLATE")
        if not template or not os.path.isdir(template):
            raise RuntimeError("FIGURETAS_WINE_TEMPLATE names no Wine prefix: run the test inside tests/windows/wine-session")
        self.path = os.path.join(folder, "wineprefix")
        # The files Wine only reads are shared with the template as hard links; the registry,
        # which wineserver writes, is copied, so the template stays as it was.
        subprocess.run(["cp", "-al", template, self.path], check=True)
        for name in os.listdir(template):
            if name.endswith(".reg"):
                os.unlink(os.path.join(self.path, name))
                shutil.copy2(os.path.join(template, name), os.path.join(self.path, name))

    def environment(self, env):
        env = dict(env)
        env["WINEPREFIX"] = self.path
        env["WINEDEBUG"] = os.environ.get("WINEDEBUG", "-all")
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
        for name in ("FIGURETAS_WINE_TMPDIR",):
            if name in os.environ:
                env[name] = os.environ[name]
        return env

    def close(self):
        env = self.environment(os.environ)
        if "FIGURETAS_WINE_TMPDIR" in env:
            env["TMPDIR"] = env["FIGURETAS_WINE_TMPDIR"]
        run(["wineserver", "-k"], env=env, timeout=30)
        run(["wineserver", "-w"], env=env, timeout=30)
