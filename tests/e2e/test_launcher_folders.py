"""The installed program preparing its folders on a school's machine: folders mounted from a
share or another disk, several users, a start cut short by a power cut, and the icon clicked
twice. These are about folders only, so the program is asked for its preparation alone
(FIGURETAS_PREPARATION_ONLY), after which it says where it would work and ends. Mounts are
made in a mount namespace of this test's own, which ends with it; as root the program runs as
an ordinary pupil."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

from harness.processes import end_group, spawn, wait_for
from installed import files_under, install
from program import data_path

PUPIL, TEACHER, CLASS_GROUP = 64001, 64002, 64010
IS_ROOT = os.geteuid() == 0
_CLONE_NEWNS = 0x00020000
can_mount = False
prefix_root = None


def setUpModule():
    global can_mount, prefix_root
    if IS_ROOT:
        libc = ctypes.CDLL(None, use_errno=True)
        can_mount = (libc.unshare(_CLONE_NEWNS) == 0 and
                     subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True).returncode == 0)
    prefix_root = tempfile.mkdtemp(prefix="figuretas-launcher-")
    os.chmod(prefix_root, 0o755)
    install(os.path.join(prefix_root, "usr"))


def tearDownModule():
    shutil.rmtree(prefix_root)


def needs_mounts(test):
    def checked(self):
        if not can_mount:
            self.skipTest("no file system can be mounted here")
        test(self)
    checked.__name__ = test.__name__
    return checked


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def installed_base(name):
    return read(os.path.join(data_path(), name))


def process_state(pid):
    """The state letter and parent of a process, as the kernel lists them."""
    with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return fields[0], int(fields[1])


def waits_for_a_lock(pid):
    """Whether the process waits for a file lock, as the kernel's table of locks lists it."""
    with open("/proc/locks", encoding="utf-8") as table:
        return any(fields[1] == "->" and fields[5] == str(pid) for fields in map(str.split, table) if len(fields) > 5)


def mount_points():
    """The folders something is mounted on, bind mounts included, from the kernel's table."""
    with open("/proc/self/mountinfo", "rb") as table:
        return {re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), line.split()[4]).decode()
                for line in table}


def mount(*args):
    subprocess.run(["mount", *args], check=True, capture_output=True)


class Start:
    """One start: its exit status, where it says it would work and the lines it wrote to
    standard error."""

    def __init__(self, proc):
        self.proc = proc

    def finish(self):
        out, err = self.proc.communicate(timeout=60)
        self.code = self.proc.returncode
        self.out = out.decode()
        self.lines = err.decode().splitlines()
        return self


class LauncherFolders(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="figuretas-folders-")
        self.addCleanup(shutil.rmtree, self.tmp)
        os.chmod(self.tmp, 0o755)
        self.program = os.path.join(prefix_root, "usr/bin/figuretas")
        self.homes = 0
        self.new_home()

    def new_home(self):
        """A home of its own for each case, so that one case that fails leaves the next alone."""
        self.homes += 1
        self.home = os.path.join(self.tmp, f"casa de Núria {self.homes}")
        os.mkdir(self.home)
        self.groups = []

    def user_file(self, *parts):
        return os.path.join(self.home, ".local/share/figuretas", *parts)

    def home_file(self, *parts):
        return os.path.join(self.home, *parts)

    def pupils(self, path):
        """Gives a folder and all it holds to the pupil the program runs as, but for what is
        mounted in it, which keeps its owners: a teacher's share stays the teacher's."""
        if IS_ROOT:
            mounted = mount_points()
            os.lchown(path, PUPIL, PUPIL)
            for folder, dirs, files in os.walk(path):
                dirs[:] = [d for d in dirs if os.path.join(folder, d) not in mounted]
                for name in dirs + files:
                    os.lchown(os.path.join(folder, name), PUPIL, PUPIL)

    def mount_here(self, *args):
        """Mounts for the rest of the test; the file system goes before the folders do."""
        mount(*args)
        self.addCleanup(subprocess.run, ["umount", "-l", args[-1]], capture_output=True)

    def pictures_on_another_disk(self, size="8m"):
        """The pictures folder ~/Pictures is a file system of its own, the pupil's."""
        os.makedirs(self.home_file("Pictures"), exist_ok=True)
        self.mount_here("-t", "tmpfs", "-o", f"size={size},mode=0755,uid={PUPIL},gid={PUPIL}", "fotos",
                        self.home_file("Pictures"))

    def begin(self, env=None, wrap=()):
        self.pupils(self.home)
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "LANG": "C.UTF-8",
                       "FIGURETAS_PREPARATION_ONLY": "1"}
        # A build with sanitizers reads its options, leak suppressions included, from these.
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                environment[name] = os.environ[name]
        environment.update(env or {})
        command = [self.program]
        if IS_ROOT:
            groups = ["--groups", ",".join(map(str, self.groups))] if self.groups else ["--clear-groups"]
            command = ["setpriv", "--reuid", str(PUPIL), "--regid", str(PUPIL), *groups, *command]
        proc = spawn([*wrap, *command], env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                     stdin=subprocess.DEVNULL)
        self.addCleanup(end_group, proc, 1, signal.SIGKILL)
        return Start(proc)

    def launch(self, **env):
        return self.begin(env).finish()

    def launch_started(self, **env):
        """A start that prepared the folder and would work there, with nothing to say."""
        start = self.launch(**env)
        self.assertEqual((start.code, start.lines), (0, []), start.lines)
        self.assertEqual(start.out, f"FIGURETAS en {self.user_file()}\n")
        return start

    def begin_stopped_at(self, step):
        """A start that has stopped itself at the named step."""
        start = self.begin({"FIGURETAS_STOP_AT": step})

        def stopped():
            if start.proc.poll() is not None:
                return "ended"
            return "stopped" if process_state(start.proc.pid)[0] == "T" else None

        self.assertEqual(wait_for(stopped), "stopped", f"the start never reached {step}")
        return start

    def launch_cut_at(self, step):
        """A start that the power cut ends at the named step, with all it started."""
        start = self.begin_stopped_at(step)
        os.killpg(start.proc.pid, signal.SIGKILL)
        start.finish()

    def earlier_drawings(self, drawings):
        """A Dibujos folder as an earlier version left it, with these drawings."""
        for name, data in drawings.items():
            write(self.user_file("Dibujos", name), data)

    def assertHolds(self, folder, files):
        """The folder holds exactly these files, each whole, and nothing else."""
        self.assertEqual(files_under(folder), sorted(files))
        for name, data in files.items():
            self.assertEqual(read(os.path.join(folder, name)), data, name)

    def assertLinked(self, visible):
        self.assertTrue(os.path.islink(self.user_file("Dibujos")), "Dibujos is not a link")
        self.assertEqual(os.readlink(self.user_file("Dibujos")), visible)
        self.assertFalse(os.path.exists(self.user_file("Dibujos", ".figuretas-parcial")))


DRAWINGS = {"carrera.bmp": b"BM carrera " * 400, "salto.bmp": b"BM salto " * 900,
            ".oculto.bmp": b"BM oculto " * 10, "primavera/relevos.bmp": b"BM relevos " * 300}


class MountedDrawingsFolder(LauncherFolders):
    @needs_mounts
    def test_a_drawings_folder_mounted_there_is_never_emptied(self):
        share = os.path.join(self.tmp, "compartida de clase")
        files = {"ejercicio 1.bmp": b"BM uno " * 500, "tema 2/ejercicio 2.bmp": b"BM dos " * 500}

        def class_share():
            # The teacher's share, which every pupil of the class may write, bound into the
            # pupil's working folder from the same disk.
            for name, data in files.items():
                write(os.path.join(share, name), data)
            for folder, _, names in os.walk(share):
                os.chown(folder, TEACHER, CLASS_GROUP)
                os.chmod(folder, 0o2775)
                for name in names:
                    os.chown(os.path.join(folder, name), TEACHER, CLASS_GROUP)
                    os.chmod(os.path.join(folder, name), 0o664)
            self.groups = [CLASS_GROUP]
            self.mount_here("--bind", share, self.user_file("Dibujos"))

        def other_disk():
            self.mount_here("-t", "tmpfs", "-o", f"uid={PUPIL},gid={PUPIL}", "otro-disco", self.user_file("Dibujos"))
            for name, data in files.items():
                write(self.user_file("Dibujos", name), data)

        for case, arrange in {"a class share bound from the same disk": class_share,
                              "another disk": other_disk}.items():
            with self.subTest(case):
                self.new_home()
                os.makedirs(self.user_file("Dibujos"), exist_ok=True)
                arrange()
                for _ in range(2):
                    self.launch_started()
                    self.assertFalse(os.path.islink(self.user_file("Dibujos")))
                    self.assertHolds(self.user_file("Dibujos"), files)
                    self.assertFalse(os.path.exists(self.home_file("FIGURETAS")))


class MovingEarlierDrawings(LauncherFolders):
    def test_a_start_cut_while_moving_leaves_each_drawing_whole_under_its_name(self):
        def cut_copy_of_an_earlier_launcher(visible):
            # An earlier launcher copied straight to the name and was cut halfway.
            write(os.path.join(visible, "salto.bmp"), DRAWINGS["salto.bmp"][:1000])

        # (pictures folder on another disk, the step the start is cut at, what is there before)
        cases = {
            "a cut copy an earlier launcher left": (False, None, cut_copy_of_an_earlier_launcher),
            "cut while copying to another disk": (True, "copia", None),
            "cut after the copy took its name": (True, "movido", None),
        }
        for case, (other_disk, step, arrange) in cases.items():
            with self.subTest(case):
                self.new_home()
                if other_disk and not can_mount:
                    self.skipTest("no file system can be mounted here")
                visible = self.home_file("Pictures", "FIGURETAS")
                self.earlier_drawings(DRAWINGS)
                os.makedirs(self.home_file("Pictures"))
                if other_disk:
                    self.pictures_on_another_disk()
                if arrange:
                    arrange(visible)
                if step:
                    self.launch_cut_at(step)
                    # Whatever is there under a drawing's name is that drawing, whole.
                    for name in files_under(visible):
                        if not name.startswith(".figuretas-parcial"):
                            self.assertEqual(read(os.path.join(visible, name)), DRAWINGS[name], name)
                self.launch_started()
                self.assertLinked(visible)
                self.assertHolds(visible, DRAWINGS)
                self.launch_started()
                self.assertHolds(visible, DRAWINGS)

    @needs_mounts
    def test_a_full_disk_keeps_the_drawings_where_they_were_until_there_is_room(self):
        big = {"grande.bmp": os.urandom(600 * 1024)}
        self.earlier_drawings(dict(DRAWINGS, **big))
        self.pictures_on_another_disk(size="256k")
        visible = self.home_file("Pictures", "FIGURETAS")
        for _ in range(3):
            start = self.launch()
            self.assertEqual(start.code, 0)
            self.assertEqual(len(start.lines), 1, start.lines)
            self.assertIn(visible, start.lines[0])
            # It says, in the program's own words, which drawing stayed and why.
            self.assertIn("«grande.bmp» (no queda espacio en el disco)", start.lines[0])
            self.assertNotIn("space", start.lines[0])
            self.assertIn(self.user_file("Dibujos"), start.lines[0])
            # The drawings that fitted moved whole; the one that did not is still in the old
            # folder, and no empty folder for clashes is left behind.
            self.assertHolds(visible, DRAWINGS)
            self.assertHolds(self.user_file("Dibujos"), big)
        mount("-o", "remount,size=4m", self.home_file("Pictures"))
        self.launch_started()
        self.assertLinked(visible)
        self.assertHolds(visible, dict(DRAWINGS, **big))

    def test_relative_links_still_point_where_they_pointed(self):
        outside = os.path.join(self.tmp, "material de clase", "campo.bmp")
        write(outside, b"BM campo")
        links = {
            "igual que carrera.bmp": "carrera.bmp",
            "en blanco.bmp": "../bases/blanco.bmp",
            "campo.bmp": os.path.relpath(outside, self.user_file("Dibujos")),
        }
        for case, other_disk in {"on the same disk": False, "onto another disk": True}.items():
            with self.subTest(case):
                self.new_home()
                if other_disk and not can_mount:
                    self.skipTest("no file system can be mounted here")
                os.makedirs(self.user_file("bases"), exist_ok=True)
                write(self.user_file("bases", "blanco.bmp"), installed_base("blanco.bmp"))
                self.earlier_drawings({"carrera.bmp": DRAWINGS["carrera.bmp"]})
                for name, target in links.items():
                    os.symlink(target, self.user_file("Dibujos", name))
                os.makedirs(self.home_file("Pictures"), exist_ok=True)
                if other_disk:
                    self.pictures_on_another_disk()
                visible = self.home_file("Pictures", "FIGURETAS")
                self.launch_started()
                self.assertLinked(visible)
                self.assertEqual(read(os.path.join(visible, "igual que carrera.bmp")), DRAWINGS["carrera.bmp"])
                self.assertEqual(os.path.realpath(os.path.join(visible, "igual que carrera.bmp")),
                                 os.path.join(visible, "carrera.bmp"))
                self.assertEqual(os.path.realpath(os.path.join(visible, "en blanco.bmp")),
                                 os.path.realpath(self.user_file("bases", "blanco.bmp")))
                self.assertEqual(os.path.realpath(os.path.join(visible, "campo.bmp")), os.path.realpath(outside))


class BaseFiles(LauncherFolders):
    def test_a_cut_copy_of_an_installed_file_is_replaced_and_the_users_own_files_kept(self):
        users = {"frontal1.bmp": installed_base("supino.bmp"), "lateral.bmp": b"BM mio",
                 "Temp.bmp": installed_base("prono.bmp")}
        # What an earlier launcher cut while copying left: an empty file and a first part.
        write(self.user_file("bases", "CLICK.WAV"), b"")
        write(self.user_file("bases", "blanco.bmp"), installed_base("blanco.bmp")[:4096])
        for name, data in users.items():
            write(self.user_file("bases", name), data)
        self.launch_started()
        expected = {name: installed_base(name) for name in os.listdir(data_path())}
        expected.update(users)
        self.assertHolds(self.user_file("bases"), expected)

    def test_a_start_cut_while_copying_leaves_only_whole_files(self):
        self.launch_cut_at("bases")
        for name in os.listdir(self.user_file("bases")):
            if name != ".figuretas-parcial":
                self.assertEqual(read(self.user_file("bases", name)), installed_base(name), name)
        self.launch_started()
        self.assertHolds(self.user_file("bases"), {name: installed_base(name) for name in os.listdir(data_path())})


class TwoStartsAtOnce(LauncherFolders):
    def test_two_starts_at_once_both_start_and_leave_the_folders_as_one_does(self):
        theirs = {"salto.bmp": b"BM ya estaba"}
        for attempt in range(20):
            with self.subTest(attempt=attempt):
                self.new_home()
                visible = self.home_file("Pictures", "FIGURETAS")
                self.earlier_drawings(DRAWINGS)
                for name, data in theirs.items():
                    write(os.path.join(visible, name), data)
                starts = [self.begin(), self.begin()]
                lines = []
                for start in starts:
                    start.finish()
                    self.assertEqual(start.code, 0, start.lines)
                    self.assertEqual(start.out, f"FIGURETAS en {self.user_file()}\n")
                    lines += start.lines
                # Only the start that moved the drawings says where the clashing one went.
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(os.path.join(visible, "Dibujos anteriores"), lines[0])
                self.assertLinked(visible)
                expected = dict(DRAWINGS, **theirs)
                expected["Dibujos anteriores/salto.bmp"] = DRAWINGS["salto.bmp"]
                self.assertHolds(visible, expected)
                self.assertEqual([d for d, dirs, files in os.walk(visible) for n in dirs + files
                                  if os.path.islink(os.path.join(d, n))], [])


    def test_a_second_start_waits_until_the_first_has_prepared_the_folder(self):
        # The first is stopped after it moved the drawings and before it made the link, where
        # a second that went on would make the link itself and the first would fail.
        self.earlier_drawings(DRAWINGS)
        first = self.begin_stopped_at("nota")
        second = self.begin()
        self.assertTrue(wait_for(lambda: waits_for_a_lock(second.proc.pid)), "the second start never waited")
        self.assertIsNone(second.proc.poll())
        os.killpg(first.proc.pid, signal.SIGCONT)
        for start in (first, second):
            start.finish()
            self.assertEqual((start.code, start.lines), (0, []))
            self.assertEqual(start.out, f"FIGURETAS en {self.user_file()}\n")
        self.assertLinked(self.home_file("FIGURETAS"))
        self.assertHolds(self.home_file("FIGURETAS"), DRAWINGS)


class OwnLink(LauncherFolders):
    def user_dirs(self, pictures):
        write(self.home_file(".config", "user-dirs.dirs"), f'XDG_PICTURES_DIR="{pictures}"\n'.encode())

    def test_a_start_cut_at_the_link_still_knows_the_link_as_its_own(self):
        strace = shutil.which("strace")

        def killed_as_it_writes_its_note():
            if not strace:
                self.skipTest("strace is not installed")
            probe = subprocess.run([strace, "-qq", "-o", "/dev/null", "true"], capture_output=True)
            if probe.returncode != 0:
                self.skipTest("strace cannot trace here: " + probe.stderr.decode(errors="replace").strip())
            note = self.user_file(".Dibujos-enlace")
            start = self.begin(wrap=[strace, "-f", "-qq", "-o", "/dev/null", "-P", note, "-e", "trace=openat",
                                     "-e", "inject=openat:signal=KILL"]).finish()
            self.assertIn(start.code, (-signal.SIGKILL, 128 + signal.SIGKILL), start.lines)

        cases = {"killed as it writes its note": killed_as_it_writes_its_note,
                 "killed between the note and the link": lambda: self.launch_cut_at("nota")}
        for case, cut in cases.items():
            with self.subTest(case):
                self.new_home()
                self.user_dirs("$HOME/Imágenes")
                os.mkdir(self.home_file("Imágenes"))
                cut()
                # The user renames the pictures folder; the desktop notes the new name.
                os.rename(self.home_file("Imágenes"), self.home_file("Fotos"))
                self.user_dirs("$HOME/Fotos")
                self.launch_started()
                self.assertLinked(self.home_file("Fotos", "FIGURETAS"))

    def test_drawings_kept_hidden_after_a_cut_start_still_move_once_the_pictures_folder_can_be_written(self):
        self.user_dirs("$HOME/Imágenes")
        visible = self.home_file("Imágenes", "FIGURETAS")
        os.makedirs(visible)
        self.launch_cut_at("nota")
        os.chmod(visible, 0o555)
        start = self.launch()
        self.assertEqual(start.code, 0)
        self.assertEqual(len(start.lines), 1, start.lines)
        self.assertIn(visible, start.lines[0])
        self.assertFalse(os.path.islink(self.user_file("Dibujos")))
        write(self.user_file("Dibujos", "carrera.bmp"), DRAWINGS["carrera.bmp"])

        os.chmod(visible, 0o755)
        self.launch_started()
        self.assertLinked(visible)
        self.assertHolds(visible, {"carrera.bmp": DRAWINGS["carrera.bmp"]})

    @needs_mounts
    def test_a_missing_mount_is_never_built_on_and_the_drawings_come_back_with_it(self):
        # (where the school mounts the share in the home, the pictures folder on it)
        cases = {
            "the pictures folder is the mount": ("Imágenes", "."),
            "the pictures folder lies on the mount": ("red", "Imágenes"),
        }
        for case, (mount_name, pictures_there) in cases.items():
            with self.subTest(case):
                self.new_home()
                server = os.path.join(self.tmp, f"servidor {self.homes}")
                mount_point = self.home_file(mount_name)
                pictures = os.path.normpath(os.path.join(mount_point, pictures_there))
                os.makedirs(os.path.join(server, pictures_there))
                os.makedirs(mount_point)
                self.pupils(server)
                self.user_dirs(pictures)
                self.mount_here("--bind", server, mount_point)
                self.launch_started()
                visible = os.path.join(pictures, "FIGURETAS")
                self.assertLinked(visible)
                write(os.path.join(visible, "mío.bmp"), b"BM mio")

                subprocess.run(["umount", mount_point], check=True)
                start = self.launch()
                self.assertEqual(start.code, 1)
                self.assertEqual(len(start.lines), 1, start.lines)
                self.assertIn(mount_point, start.lines[0])
                self.assertEqual(os.listdir(mount_point), [])
                self.assertEqual(os.readlink(self.user_file("Dibujos")), visible)

                self.mount_here("--bind", server, mount_point)
                self.launch_started()
                self.assertLinked(visible)
                self.assertHolds(visible, {"mío.bmp": b"BM mio"})


class DrawingsNeverLost(LauncherFolders):
    def user_dirs(self, pictures):
        write(self.home_file(".config", "user-dirs.dirs"), f'XDG_PICTURES_DIR="{pictures}"\n'.encode())

    def test_a_visible_folder_that_is_the_hidden_one_keeps_every_drawing(self):
        # Made so by hand or by an earlier version: the visible folder leads to Dibujos itself.
        def bound_onto_it(visible):
            os.mkdir(visible)
            self.mount_here("--bind", self.user_file("Dibujos"), visible)

        cases = {
            "a link to it": lambda visible: os.symlink(self.user_file("Dibujos"), visible),
            "a relative link": lambda visible: os.symlink("../.local/share/figuretas/Dibujos", visible),
            "the same folder bound onto it": bound_onto_it,
        }
        for case, arrange in cases.items():
            with self.subTest(case):
                if arrange is bound_onto_it and not can_mount:
                    self.skipTest("no file system can be mounted here")
                self.new_home()
                self.earlier_drawings(DRAWINGS)
                os.makedirs(self.home_file("Pictures"))
                arrange(self.home_file("Pictures", "FIGURETAS"))
                for _ in range(2):
                    self.launch_started()
                    self.assertHolds(self.user_file("Dibujos"), DRAWINGS)

    def test_a_name_with_a_line_break_moves_with_the_others(self):
        drawings = dict(DRAWINGS, **{"salto\nde valla.bmp": b"BM salto de valla"})
        self.earlier_drawings(drawings)
        self.launch_started()
        self.assertLinked(self.home_file("FIGURETAS"))
        self.assertHolds(self.home_file("FIGURETAS"), drawings)

    def test_no_drawing_moves_into_another_users_folder(self):
        if not IS_ROOT:
            self.skipTest("only root can give a folder to another user")
        theirs = os.path.join(self.tmp, "casa de otro", "Imágenes")
        os.makedirs(theirs)
        for folder in (os.path.dirname(theirs), theirs):
            os.chown(folder, TEACHER, TEACHER)
            os.chmod(folder, 0o777)

        def planted_link():
            os.makedirs(self.home_file("Pictures"))
            os.symlink(theirs, self.home_file("Pictures", "FIGURETAS"))
            return self.home_file("Pictures", "FIGURETAS")

        def named_by_the_desktop():
            self.user_dirs(theirs)
            return os.path.join(theirs, "FIGURETAS")

        for case, arrange in {"the desktop names it": named_by_the_desktop, "a link planted there": planted_link}.items():
            with self.subTest(case):
                self.new_home()
                self.earlier_drawings(DRAWINGS)
                named = arrange()
                start = self.launch()
                self.assertEqual(start.code, 0)
                self.assertEqual(len(start.lines), 1, start.lines)
                self.assertIn(f"no se puede usar la carpeta {named} (", start.lines[0])
                self.assertIn("es de otro usuario", start.lines[0])
                self.assertFalse(os.path.islink(self.user_file("Dibujos")))
                self.assertHolds(self.user_file("Dibujos"), DRAWINGS)
                self.assertEqual(os.listdir(theirs), [])

    def test_the_drawings_follow_a_pictures_folder_the_desktop_makes_later(self):
        # (the new pictures folder on another disk, the step a first try is cut at)
        cases = {
            "on the same disk": (False, None),
            "onto another disk, cut while copying": (True, "copia"),
            "onto another disk, cut after a copy took its name": (True, "movido"),
        }
        for case, (other_disk, step) in cases.items():
            with self.subTest(case):
                self.new_home()
                if other_disk and not can_mount:
                    self.skipTest("no file system can be mounted here")
                # The first start came before the desktop made the pictures folder.
                self.launch_started()
                self.assertLinked(self.home_file("FIGURETAS"))
                for name, data in DRAWINGS.items():
                    write(self.home_file("FIGURETAS", name), data)
                os.mkdir(self.home_file("Imágenes"))
                self.user_dirs("$HOME/Imágenes")
                if other_disk:
                    self.mount_here("-t", "tmpfs", "-o", f"size=8m,mode=0755,uid={PUPIL},gid={PUPIL}", "fotos",
                                    self.home_file("Imágenes"))
                visible = self.home_file("Imágenes", "FIGURETAS")
                if step:
                    self.launch_cut_at(step)
                    for name in files_under(visible):
                        if not name.startswith(".figuretas-parcial"):
                            self.assertEqual(read(os.path.join(visible, name)), DRAWINGS[name], name)
                self.launch_started()
                self.assertLinked(visible)
                self.assertHolds(visible, DRAWINGS)
                self.assertFalse(os.path.exists(self.home_file("FIGURETAS")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
