"""The Windows installer under Wine, silent as an administrator deploys it to a room: it puts
the program and its Start-menu shortcut in place and registers its uninstaller; the shortcut's
target starts the program, which makes the user's working folder in the local application data
and the drawings' folder Pictures\\FIGURETAS; the silent uninstall keeps the user's drawings and
working folder and leaves nothing else of what was installed. And the portable zip, unpacked
anywhere, starts and works beside itself."""

import glob

import os
import shutil
import struct
import subprocess

import texts
from e2e_case import RealWindowTest, main
from harness.processes import end_group, run, spawn, wait_for
from program import base_environment
from wine_prefix import WinePrefix

WINE_RUN = os.environ["FIGURETAS_WINE_RUN"]
SETUP = os.environ["FIGURETAS_SETUP"]
PORTABLE = os.environ["FIGURETAS_PORTABLE"]
WINE_TIMEOUT = 120
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Figuretas"


def shortcut_target(path):
    """The target and the working folder of a Windows shortcut (.lnk): the link's local base
    path and its working-folder string."""
    with open(path, "rb") as f:
        data = f.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # HasLinkInfo
        size, header, _, _, base = struct.unpack_from("<IIIII", data, at)
        if header >= 0x24:
            unicode_base = struct.unpack_from("<I", data, at + 0x1C)[0]
            end = data.index(b"\0\0", at + unicode_base)
            target = data[at + unicode_base:end + (end - at - unicode_base) % 2].decode("utf-16-le")
        else:
            target = data[at + base:data.index(b"\0", at + base)].decode("cp1252")
        at += size
    unicode = bool(flags & 0x80)
    working = None
    for bit in (0x4, 0x8, 0x10):  # name, relative path, working folder
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            length = count * 2 if unicode else count
            # Wine counts the terminating NUL in.
            value = data[at:at + length].decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            at += length
            if bit == 0x10:
                working = value
    return target, working


class Installer(RealWindowTest):
    def setUp(self):
        super().setUp()
        self.prefix = WinePrefix(self.folder.path)
        self.addCleanup(self.prefix.close)
        self.env = self.prefix.environment(base_environment(self.x, self.folder.runtime))

    def wine(self, *args, cwd=None):
        return run([WINE_RUN, *args], env=self.env, cwd=cwd or self.folder.path, timeout=WINE_TIMEOUT)

    def unix(self, windows_path):
        """The prefix's file for a C: path."""
        drive, rest = windows_path.split(":", 1)
        self.assertEqual(drive.upper(), "C")
        return os.path.join(self.prefix.path, "drive_c", *[p for p in rest.split("\\") if p])

    def registry(self, hive, name):
        done = self.wine("reg", "query", hive + "\\" + UNINSTALL_KEY, "/v", name)
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[0] == name:
                return parts[2].strip()
        return None

    def drive_c(self):
        """Every file and folder of drive C: outside Wine's own windows folder and the
        temporary folders, which Wine and the installer's own stub use."""
        root = os.path.join(self.prefix.path, "drive_c")
        found = set()
        for folder, dirs, files in os.walk(root):
            rel = os.path.relpath(folder, root)
            if rel == "windows" or rel.startswith("windows" + os.sep) or os.sep + "Temp" in os.sep + rel:
                dirs[:] = []
                continue
            found.update(os.path.join(rel, n) for n in dirs + files)
        return found

    def install_start_and_uninstall(self, mode, hive):
        # The prefix's services and the user's profile are up before the picture of drive C:.
        self.wine("cmd.exe", "/c", "exit")
        before = self.drive_c()
        done = self.wine(SETUP, "/S", *mode)
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))

        location = self.registry(hive, "InstallLocation")
        self.assertIsNotNone(location, "no uninstaller registered in " + hive)
        self.assertEqual(self.registry(hive, "DisplayName"), "Figuretas")
        installed = self.unix(location)
        self.assertTrue(os.path.isfile(os.path.join(installed, "FIGURETAS.exe")))

        menus = [f for f in self.drive_c() - before if f.endswith(os.path.join("Programs", "Figuretas.lnk"))]
        self.assertEqual(len(menus), 1, f"Start-menu shortcuts: {menus}")
        target, working = shortcut_target(os.path.join(self.prefix.path, "drive_c", menus[0]))
        self.assertEqual(target.lower(), (location + "\\FIGURETAS.exe").lower())

        # The shortcut's target, started in its working folder, shows the main window.
        with open(self.folder.file("installed.log"), "wb") as log:
            started = spawn([WINE_RUN, self.unix(target)], cwd=self.unix(working), env=self.env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.addCleanup(end_group, started)
        shown = self.x.wait_window(texts.MAIN_CAPTION_RE, WINE_TIMEOUT)
        with open(self.folder.file("installed.log"), encoding="utf-8", errors="replace") as log:
            self.assertIsNotNone(shown, "the installed program did not start:\n" + log.read())
        self.x.close_window(shown)
        self.assertEqual(started.wait(WINE_TIMEOUT), 0)

        # The start made the user's own folders, and nothing in the installed one.
        users = os.path.join(self.prefix.path, "drive_c", "users")
        work = [f for f in glob.glob(os.path.join(users, "*", "AppData", "Local", "figuretas"))]
        self.assertEqual(len(work), 1, "no working folder in the user's local application data")
        self.assertTrue(os.path.isfile(os.path.join(work[0], "bases", "prono.bmp")))
        pictures = [f for f in glob.glob(os.path.join(users, "*", "Pictures", "FIGURETAS")) if os.sep + "Public" + os.sep not in f]
        self.assertEqual(len(pictures), 1, "no FIGURETAS in the user's Pictures")
        self.assertFalse(os.path.exists(os.path.join(installed, "Dibujos")))
        # A drawing of the user's, then the silent uninstall Windows' list of programs runs.
        drawings = pictures[0]
        shutil.copy(os.path.join(installed, "bases", "prono.bmp"), os.path.join(drawings, "mi dibujo.bmp"))
        quiet = self.registry(hive, "QuietUninstallString")
        self.assertIsNotNone(quiet)
        program, _, arguments = quiet.partition('" ')
        self.wine(self.unix(program.strip('"')), *arguments.split())
        # The uninstaller copies itself away and goes on from there, so its end is awaited.
        self.assertTrue(wait_for(lambda: not os.path.exists(os.path.join(installed, "FIGURETAS.exe"))
                                 and self.registry(hive, "DisplayName") is None, WINE_TIMEOUT),
                        "the uninstaller did not finish")
        with open(os.path.join(drawings, "mi dibujo.bmp"), "rb") as kept, \
                open(os.path.join(os.environ["FIGURETAS_DATA"], "prono.bmp"), "rb") as original:
            self.assertEqual(kept.read(), original.read(), "the drawing did not survive the uninstall")
        self.assertTrue(os.path.isdir(os.path.join(work[0], "bases")), "the uninstall took the user's working folder")
        left = self.drive_c() - before
        drive = os.path.join(self.prefix.path, "drive_c")
        rel_installed = os.path.relpath(installed, drive)
        expected = {rel_installed}
        # Folders Wine itself makes on first use of a user's profile are not the installer's,
        # nor is what the program made for the user.
        user_made = (os.path.relpath(work[0], drive), os.path.relpath(drawings, drive))
        left = {f for f in left if not f.endswith(os.sep + "Programs") and "Start Menu" not in f
                and not any(f == u or f.startswith(u + os.sep) or u.startswith(f + os.sep) for u in user_made)}
        self.assertEqual(left - expected, set(), "the uninstall left these behind")

    def test_silent_install_for_every_user_as_an_administrator(self):
        self.install_start_and_uninstall((), "HKLM")

    def test_silent_install_for_the_current_user_alone(self):
        self.install_start_and_uninstall(("/CurrentUser",), "HKCU")

    def test_the_portable_zip_runs_from_any_folder(self):
        # A memory stick's folder, with a space and an accent in its name.
        stick = os.path.join(self.folder.path, "Memoria USB", "Clase de Educación Física")
        os.makedirs(stick)
        run(["unzip", "-q", PORTABLE, "-d", stick], timeout=60)
        folder = os.path.join(stick, "Figuretas")
        self.assertTrue(os.path.isfile(os.path.join(folder, "PORTABLE.txt")))
        with open(self.folder.file("portable.log"), "wb") as log:
            started = spawn([WINE_RUN, os.path.join(folder, "FIGURETAS.exe")], cwd=folder, env=self.env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.addCleanup(end_group, started)
        shown = self.x.wait_window(texts.MAIN_CAPTION_RE, WINE_TIMEOUT)
        with open(self.folder.file("portable.log"), encoding="utf-8", errors="replace") as log:
            self.assertIsNotNone(shown, "the portable program did not start:\n" + log.read())
        self.x.close_window(shown)
        self.assertEqual(started.wait(WINE_TIMEOUT), 0)
        # A portable copy works beside itself: its undo snapshot's folder and its Dibujos.
        self.assertTrue(os.path.isdir(os.path.join(folder, "Dibujos")), "the portable copy made no Dibujos beside itself")


if __name__ == "__main__":
    main()
