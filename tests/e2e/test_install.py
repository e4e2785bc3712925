"""Installing with CMake into a temporary prefix and starting the installed program, as a
user would from the menu: the per-user folder it prepares, a second run that keeps the user's
files, the clear messages when it cannot prepare that folder, and its Dibujos linked to a
folder in the user's pictures, where an earlier version's drawings move once."""

import filecmp
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from PIL import Image

import texts
from e2e_case import RealWindowTest, main
from installed import files_under, install
from pictures import pixels_of, shows_drawing
from program import base_environment, data_path

APP_ID = "io.github.figuretas.Figuretas"
NOBODY = 65534


class InstalledTree(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="figuretas-install-")
        self.addCleanup(shutil.rmtree, self.tmp)

    def test_files_land_in_the_prefix_with_the_command_linked_to_the_program(self):
        prefix = os.path.join(self.tmp, "usr")
        install(prefix)
        expected = {"libexec/figuretas/FIGURETAS", "bin/figuretas", "share/applications/figuretas.desktop",
                    f"share/metainfo/{APP_ID}.metainfo.xml", "share/man/man1/figuretas.1",
                    "share/man/es/man1/figuretas.1"}
        expected |= {f"share/figuretas/bases/{name}" for name in os.listdir(data_path())}
        expected |= {f"share/icons/hicolor/{n}x{n}/apps/figuretas.png" for n in (32, 48, 128, 256)}
        self.assertEqual(set(files_under(prefix)), expected)

        for name in os.listdir(data_path()):
            self.assertTrue(filecmp.cmp(os.path.join(data_path(), name),
                                        os.path.join(prefix, "share/figuretas/bases", name), shallow=False), name)
        for n in (32, 48, 128, 256):
            with Image.open(os.path.join(prefix, f"share/icons/hicolor/{n}x{n}/apps/figuretas.png")) as icon:
                self.assertEqual(icon.size, (n, n))
        for program in ("libexec/figuretas/FIGURETAS", "bin/figuretas"):
            self.assertTrue(os.access(os.path.join(prefix, program), os.X_OK), program)

        # The command is the program itself, by a link that still leads there when the tree moves.
        self.assertEqual(os.readlink(os.path.join(prefix, "bin/figuretas")), "../libexec/figuretas/FIGURETAS")

    def test_destdir_stages_the_tree_for_the_final_prefix(self):
        stage = os.path.join(self.tmp, "stage")
        install("/opt/figuretas-test", destdir=stage)
        self.assertEqual(os.listdir(stage), ["opt"])
        self.assertTrue(os.path.isfile(os.path.join(stage, "opt/figuretas-test/libexec/figuretas/FIGURETAS")))
        # The staged link leads to the program wherever the tree ends up, never into the stage.
        self.assertEqual(os.readlink(os.path.join(stage, "opt/figuretas-test/bin/figuretas")),
                         "../libexec/figuretas/FIGURETAS")

    def test_desktop_file_and_metainfo_pass_their_validators(self):
        prefix = os.path.join(self.tmp, "usr")
        install(prefix)
        desktop = os.path.join(prefix, "share/applications/figuretas.desktop")
        metainfo = os.path.join(prefix, f"share/metainfo/{APP_ID}.metainfo.xml")
        for tool in ("desktop-file-validate", "appstreamcli"):
            if not shutil.which(tool):
                self.skipTest(f"{tool} is not installed")

        with self.subTest("desktop-file-validate"):
            # A hint too, such as two main categories, which puts the entry twice in some menus.
            done = subprocess.run(["desktop-file-validate", desktop], capture_output=True, timeout=120)
            self.assertEqual((done.returncode, done.stdout.decode() + done.stderr.decode()), (0, ""))
        with self.subTest("appstreamcli validate-tree"):
            # validate-tree also checks that the desktop file the metainfo launches exists.
            done = subprocess.run(["appstreamcli", "validate-tree", "--no-net", prefix], capture_output=True, timeout=120)
            self.assertEqual(done.returncode, 0, done.stdout.decode() + done.stderr.decode())
        with self.subTest("appstreamcli validate --pedantic"):
            done = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo], capture_output=True,
                                  timeout=120)
            report = done.stdout.decode() + done.stderr.decode()
            self.assertEqual(done.returncode, 0, report)
            tags = {line.split()[2] for line in report.splitlines() if re.match(r"[EWIP]: ", line)}
            # The id keeps its capital letter (the metainfo says why); AppStream before 1.0
            # does not know the <developer> element that 1.0 asks for.
            self.assertEqual(tags - {"cid-contains-uppercase-letter", "unknown-tag"}, set(), report)
            self.assertNotRegex(report, r"unknown-tag (?!developer\b)")

        # The newest release listed is the version being installed.
        with open(metainfo, encoding="utf-8") as f:
            releases = re.findall(r'<release version="([^"]+)" date="\d{4}-\d\d-\d\d"', f.read())
        with open(os.path.join(os.environ["FIGURETAS_BUILD_DIR"], "CMakeCache.txt"), encoding="utf-8") as f:
            version = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", f.read(), re.MULTILINE).group(1)
        self.assertTrue(releases, "the metainfo lists no release")
        self.assertEqual(releases[0], version)


class LauncherTest(RealWindowTest):
    """The installed program, started as from the menu with a home of its own. The prefix
    and the home carry a space, a quote and a Spanish letter in their names, as users' do."""

    def setUp(self):
        super().setUp()
        self.tmp = tempfile.mkdtemp(prefix="figuretas-install-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.addCleanup(unlock_all, self.tmp)
        # Another user must be able to reach the installed files for the read-only cases.
        os.chmod(self.tmp, 0o755)
        self.prefix = os.path.join(self.tmp, "it's a prefix", "usr")
        install(self.prefix)
        self.installed = os.path.join(self.prefix, "bin/figuretas")
        self.home = os.path.join(self.tmp, "casa de Núria")
        os.mkdir(self.home)
        self.logs = self.make_folder(bases=False)

    def environment(self, **extra):
        return base_environment(self.x, self.logs.runtime, **dict({"HOME": self.home}, **extra))

    def launch(self, **extra):
        return self.start(self.logs, executable=self.installed, env=self.environment(**extra))

    def launch_shown(self, **extra):
        p = self.launch(**extra)
        self.assertIsNotNone(p.wait_main_window(), "no window:\n" + p.stderr())
        return p

    def user_file(self, *parts):
        return os.path.join(self.home, ".local/share/figuretas", *parts)

    def home_file(self, *parts):
        return os.path.join(self.home, *parts)

    # Root writes anywhere, so when the tests run as root the program runs as the
    # unprivileged user "nobody", who owns the home, and a locked folder belongs to root.

    def launch_unprivileged(self):
        if os.geteuid() != 0:
            return self.start(self.logs, executable=self.installed, env=self.environment())
        # A runtime folder of nobody's own, or Qt complains about the one it is given.
        runtime = os.path.join(self.tmp, "runtime-nobody")
        os.makedirs(runtime, 0o700, exist_ok=True)
        os.chown(runtime, NOBODY, NOBODY)
        return self.start(self.logs, executable="setpriv", env=self.environment(XDG_RUNTIME_DIR=runtime),
                          args=["--reuid", str(NOBODY), "--regid", str(NOBODY), "--clear-groups", self.installed])

    def reset_home(self):
        unlock_all(self.home)
        shutil.rmtree(self.home)
        os.mkdir(self.home)

    def lock(self, path):
        if os.geteuid() == 0:
            for folder, _, _ in os.walk(self.home):
                os.chown(folder, NOBODY, NOBODY)
            os.chown(path, 0, 0)
        os.chmod(path, 0o555)


class InstalledLauncher(LauncherTest):
    def test_first_run_prepares_the_folder_and_a_second_run_keeps_the_users_files(self):
        p = self.launch()
        self.assertIsNotNone(p.wait_main_window(), "no window:\n" + p.stderr())
        self.assertTrue(os.path.isdir(self.user_file("Dibujos")))
        self.assertEqual(sorted(os.listdir(self.user_file("bases"))), sorted(os.listdir(data_path())))
        self.assertStatus(p, texts.INICIANDO)
        self.save(p, "primero")
        self.quit(p)
        with open(self.user_file("Dibujos", "primero.bmp"), "rb") as f:
            drawing = f.read()

        # The user replaces the blank with a picture of their own and loses a sound.
        shutil.copy(os.path.join(data_path(), "supino.bmp"), self.user_file("bases", "blanco.bmp"))
        os.remove(self.user_file("bases", "c.WAV"))

        p = self.launch()
        self.assertIsNotNone(p.wait_main_window(), "no window on the second run:\n" + p.stderr())
        self.assertTrue(filecmp.cmp(self.user_file("bases", "blanco.bmp"), os.path.join(data_path(), "supino.bmp"),
                                    shallow=False), "the changed base picture was replaced")
        self.assertTrue(filecmp.cmp(self.user_file("bases", "c.WAV"), os.path.join(data_path(), "c.WAV"),
                                    shallow=False), "the missing sound was not copied again")
        with open(self.user_file("Dibujos", "primero.bmp"), "rb") as f:
            self.assertEqual(f.read(), drawing)
        # "Borrar" loads the user's blank, which is now the supine figure.
        p.click("Button3")
        self.assertStatus(p, texts.BORRADO)
        self.assertTrue(shows_drawing(p.drawing_on_screen(), pixels_of(self.user_file("bases", "blanco.bmp"))))

    def test_the_folder_follows_xdg_data_home(self):
        xdg = os.path.join(self.tmp, "xdg")
        p = self.launch(XDG_DATA_HOME=xdg)
        self.assertIsNotNone(p.wait_main_window(), "no window:\n" + p.stderr())
        self.assertTrue(os.path.isdir(os.path.join(xdg, "figuretas/Dibujos")))
        self.assertTrue(os.path.isfile(os.path.join(xdg, "figuretas/bases/CLICK.WAV")))
        self.assertFalse(os.path.exists(os.path.join(self.home, ".local")))

    def test_a_link_elsewhere_or_a_moved_installation_still_finds_the_installation(self):
        # The program finds its data from its own place, through any link that leads to it.
        def link_elsewhere():
            launcher = os.path.join(tempfile.mkdtemp(dir=self.tmp), "figuretas")
            os.symlink(self.installed, launcher)
            return launcher

        def moved_installation():
            moved = os.path.join(tempfile.mkdtemp(dir=self.tmp), "otro sitio")
            shutil.copytree(self.prefix, moved, symlinks=True)
            return os.path.join(moved, "bin/figuretas")

        for way, place in {"symbolic link": link_elsewhere, "moved installation": moved_installation}.items():
            with self.subTest(way):
                launcher = place()
                p = self.start(self.logs, executable=launcher, env=self.environment())
                self.assertIsNotNone(p.wait_main_window(), "no window:\n" + p.stderr())
                p.click("Button6")
                self.assertEqual(p.wait_exit(), 0)

    def test_a_start_that_cannot_prepare_the_folder_says_why_and_opens_no_window(self):
        share = os.path.join(self.prefix, "share/figuretas/bases")
        saved = os.path.join(self.tmp, "saved-bases")
        shutil.copytree(share, saved)

        def unwritable_drawings():
            # A link of the user's own stays as it is, even to a folder that cannot be written.
            os.makedirs(self.user_file("bases"))
            os.mkdir(self.home_file("solo lectura"))
            os.symlink(self.home_file("solo lectura"), self.user_file("Dibujos"))
            self.lock(self.home_file("solo lectura"))

        cases = {
            "read-only home": (lambda: self.lock(self.home), self.user_file()),
            "unwritable drawings folder": (unwritable_drawings, self.user_file("Dibujos")),
            "missing installed data": (lambda: shutil.rmtree(share), share),
        }
        for case, (arrange, named_path) in cases.items():
            with self.subTest(case):
                self.reset_home()
                if not os.path.exists(share):
                    shutil.copytree(saved, share)
                arrange()
                p = self.launch_unprivileged()
                self.assertFailedStart(p, named_path)

    def test_no_home_and_no_xdg_data_home_is_a_clear_message(self):
        p = self.start(self.logs, executable=self.installed, env=self.environment(HOME=None))
        self.assertFailedStart(p, "HOME")

    def assertFailedStart(self, p, named):
        """The start said why on standard error, in one line, and in the fatal error box, and
        ended with 1 once the box was closed, with no main window ever made."""
        self.assertTrue(p.dismiss_box(), "no error box:\n" + p.stderr())
        self.assertEqual(p.wait_exit(), 1, p.stderr())
        lines = [line for line in p.stderr().splitlines() if line.startswith("figuretas: ")]
        self.assertEqual(len(lines), 1, p.stderr())
        self.assertIn(named, lines[0])
        self.assertEqual(self.x.windows(texts.MAIN_CAPTION_RE, visible=False), [])


class DrawingsInPictures(LauncherTest):
    """The working folder's Dibujos is a link to FIGURETAS in the user's pictures folder."""

    def user_dirs(self, pictures, config_home=None):
        """The file xdg-user-dirs-update writes, with the pictures folder given."""
        folder = config_home or self.home_file(".config")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "user-dirs.dirs"), "w", encoding="utf-8") as f:
            f.write(f'# Written by xdg-user-dirs-update\nXDG_DESKTOP_DIR="$HOME/Escritorio"\n'
                    f'XDG_PICTURES_DIR="{pictures}"\n')

    def preparation_lines(self, p):
        return [line for line in p.stderr().splitlines() if line.startswith("figuretas: ")]

    def test_drawings_land_in_the_pictures_folder_and_the_next_run_keeps_the_link(self):
        self.user_dirs("$HOME/Imágenes")
        os.mkdir(self.home_file("Imágenes"))
        visible = self.home_file("Imágenes", "FIGURETAS")
        p = self.launch_shown()
        self.assertEqual(os.readlink(self.user_file("Dibujos")), visible)
        self.save(p, "salto de valla")
        self.quit(p)
        self.assertEqual(os.listdir(visible), ["salto de valla.bmp"])
        self.assertEqual(self.preparation_lines(p), [])

        p = self.launch_shown()
        self.assertEqual(os.readlink(self.user_file("Dibujos")), visible)
        self.open(p, "salto de valla")
        self.quit(p)
        self.assertEqual(os.listdir(visible), ["salto de valla.bmp"])
        self.assertEqual(self.preparation_lines(p), [])

        # The user deletes the folder in the file manager: the next run makes it again.
        shutil.rmtree(visible)
        p = self.launch_shown()
        self.save(p, "otra vez")
        self.quit(p)
        self.assertEqual(os.readlink(self.user_file("Dibujos")), visible)
        self.assertEqual(os.listdir(visible), ["otra vez.bmp"])

    def test_the_pictures_folder_is_the_desktops_then_pictures_then_the_home(self):
        config = os.path.join(self.tmp, "configuración del escritorio")
        school = os.path.join(self.tmp, "Fotos del colegio")
        # (pictures folder in user-dirs.dirs, folders already there, environment, expected)
        cases = {
            "a Spanish desktop": ("$HOME/Imágenes", [], {}, self.home_file("Imágenes")),
            "no user-dirs.dirs": (None, ["Pictures"], {}, self.home_file("Pictures")),
            "no user-dirs.dirs and no Pictures": (None, [], {}, self.home),
            "pictures turned off (the home itself)": ("$HOME/", ["Pictures"], {}, self.home_file("Pictures")),
            "a relative path": ("Imágenes", [], {}, self.home),
            "XDG_CONFIG_HOME naming a folder outside the home": (school, [], {"XDG_CONFIG_HOME": config}, school),
        }
        for case, (pictures, folders, env, expected) in cases.items():
            with self.subTest(case):
                self.reset_home()
                for folder in folders:
                    os.mkdir(self.home_file(folder))
                if pictures is not None:
                    self.user_dirs(pictures, env.get("XDG_CONFIG_HOME"))
                p = self.launch_shown(**env)
                self.quit(p)
                self.assertEqual(os.readlink(self.user_file("Dibujos")), os.path.join(expected, "FIGURETAS"))
                self.assertTrue(os.path.isdir(os.path.join(expected, "FIGURETAS")))
                self.assertEqual(self.preparation_lines(p), [])

    def test_an_earlier_versions_drawings_move_once_and_a_taken_name_is_kept_aside(self):
        os.makedirs(self.user_file("Dibujos"))
        earlier = {"carrera.bmp": "supino.bmp", "salto.bmp": "prono.bmp", "vuelta al campo.bmp": "lateral.bmp"}
        for name, base in earlier.items():
            shutil.copy(os.path.join(data_path(), base), self.user_file("Dibujos", name))
        # The visible folder already holds a salto.bmp of its own and a folder named like
        # the one the clashing drawings go to.
        visible = self.home_file("Pictures", "FIGURETAS")
        os.makedirs(os.path.join(visible, "Dibujos anteriores"))
        shutil.copy(os.path.join(data_path(), "equifrontal.bmp"), os.path.join(visible, "salto.bmp"))

        p = self.launch_shown()
        self.assertEqual(os.readlink(self.user_file("Dibujos")), visible)
        kept = os.path.join(visible, "Dibujos anteriores 2")
        self.assertEqual(sorted(files_under(visible)),
                         ["Dibujos anteriores 2/salto.bmp", "carrera.bmp", "salto.bmp", "vuelta al campo.bmp"])
        for path, base in {"carrera.bmp": "supino.bmp", "vuelta al campo.bmp": "lateral.bmp",
                           "salto.bmp": "equifrontal.bmp", "Dibujos anteriores 2/salto.bmp": "prono.bmp"}.items():
            self.assertTrue(filecmp.cmp(os.path.join(visible, path), os.path.join(data_path(), base), shallow=False), path)
        lines = self.preparation_lines(p)
        self.assertEqual(len(lines), 1, p.stderr())
        self.assertIn(kept, lines[0])
        self.open(p, "vuelta al campo")
        self.quit(p)

        p = self.launch_shown()
        self.quit(p)
        self.assertEqual(self.preparation_lines(p), [])
        self.assertEqual(len(files_under(visible)), 4)

    def test_a_drawings_link_or_folder_the_user_put_there_stays_as_it_is(self):
        mine = os.path.join(self.tmp, "mis dibujos")

        def users_link():
            os.makedirs(mine)
            os.makedirs(self.user_file())
            os.symlink(mine, self.user_file("Dibujos"))

        def users_folder_after_the_link():
            self.quit(self.launch_shown())
            os.remove(self.user_file("Dibujos"))
            os.mkdir(self.user_file("Dibujos"))

        for case, arrange in {"a link": users_link, "a folder made after the link": users_folder_after_the_link}.items():
            with self.subTest(case):
                self.reset_home()
                shutil.rmtree(mine, ignore_errors=True)
                arrange()
                drawings = os.path.realpath(self.user_file("Dibujos"))
                shutil.copy(os.path.join(data_path(), "supino.bmp"), os.path.join(drawings, "mío.bmp"))
                before = os.path.islink(self.user_file("Dibujos"))
                p = self.launch_shown()
                self.open(p, "mío")
                self.quit(p)
                self.assertEqual(os.path.islink(self.user_file("Dibujos")), before)
                self.assertEqual(os.path.realpath(self.user_file("Dibujos")), drawings)
                self.assertEqual(os.listdir(drawings), ["mío.bmp"])
                self.assertEqual(self.preparation_lines(p), [])

    def test_a_drawings_folder_mounted_there_stays_as_it_is(self):
        # A school may mount a share there. The mount lives in a mount namespace of the
        # program's own, which ends with it.
        os.makedirs(self.user_file("Dibujos"))
        mount = 'mount -t tmpfs figuretas-test "$1" && cp "$2" "$1/mío.bmp"'
        probe = subprocess.run(["unshare", "--mount", "sh", "-c", mount, "sh", self.user_file("Dibujos"),
                                os.path.join(data_path(), "supino.bmp")], capture_output=True, timeout=60)
        if probe.returncode != 0:
            self.skipTest("no file system can be mounted here: " + probe.stderr.decode(errors="replace").strip())
        p = self.start(self.logs, executable="unshare", env=self.environment(),
                       args=["--mount", "sh", "-c", mount + ' && exec "$3"', "sh", self.user_file("Dibujos"),
                             os.path.join(data_path(), "supino.bmp"), self.installed])
        self.assertIsNotNone(p.wait_main_window(), "no window:\n" + p.stderr())
        self.open(p, "mío")
        self.quit(p)
        self.assertFalse(os.path.islink(self.user_file("Dibujos")))
        self.assertEqual(os.listdir(self.user_file("Dibujos")), [])
        self.assertFalse(os.path.exists(self.home_file("FIGURETAS")))
        self.assertEqual(self.preparation_lines(p), [])

    def test_a_read_only_pictures_folder_keeps_the_drawings_hidden_until_it_can_be_written(self):
        pictures = self.home_file("Imágenes")
        self.user_dirs("$HOME/Imágenes")
        os.mkdir(pictures)
        self.lock(pictures)
        p = self.launch_unprivileged()
        self.assertIsNotNone(p.wait_main_window(), "no window:\n" + p.stderr())
        lines = self.preparation_lines(p)
        self.assertEqual(len(lines), 1, p.stderr())
        self.assertIn(os.path.join(pictures, "FIGURETAS"), lines[0])
        self.assertIn(self.user_file("Dibujos"), lines[0])
        self.assertFalse(os.path.islink(self.user_file("Dibujos")))
        self.save(p, "primero")
        self.quit(p)
        self.assertEqual(os.listdir(self.user_file("Dibujos")), ["primero.bmp"])

        # Once the folder can be written, the drawings made meanwhile move there.
        os.chmod(pictures, 0o755)
        if os.geteuid() == 0:
            os.chown(pictures, NOBODY, NOBODY)
        p = self.launch_unprivileged()
        self.assertIsNotNone(p.wait_main_window(), "no window:\n" + p.stderr())
        self.quit(p)
        self.assertEqual(self.preparation_lines(p), [])
        self.assertEqual(os.readlink(self.user_file("Dibujos")), os.path.join(pictures, "FIGURETAS"))
        self.assertEqual(os.listdir(os.path.join(pictures, "FIGURETAS")), ["primero.bmp"])


def unlock_all(root):
    for folder, _, _ in os.walk(root):
        os.chmod(folder, 0o755)


if __name__ == "__main__":
    main()
