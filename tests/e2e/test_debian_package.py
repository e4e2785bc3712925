"""The Debian package as a school's administrator gets it: built with Debian's own tools from a
clean copy of the tree, checked by lintian, installed with apt-get, started as a new user
would start it from the menu, and purged without leaving a file behind.

Installing changes the system, so that part runs only as root and only in a throwaway Debian
system that scripts/debian-root made for the tests (`make test-debian-package`, and the Debian
13 stage of `make test`), never in a machine's own dpkg, where a real figuretas package may be
installed; it purges the package also when it fails.

FIGURETAS_PACKAGE names a package built elsewhere (on the machine that made the throwaway
system) to be checked and installed in place of one built here; this system's lintian checks it."""

import os
import shutil
import subprocess
import tempfile
import unittest

import texts
from e2e_case import RealWindowTest, main
from program import base_environment, data_path

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD_TIMEOUT = 1800
APT_TIMEOUT = 900
# Where a package's files and its maintainer scripts' leftovers could lie.
WATCHED = ("/usr", "/etc", "/opt", "/var/lib/dpkg/info")
# Written by scripts/debian-root into each system it makes.
TEST_SYSTEM_MARK = "/etc/figuretas-test-system"


def run(*args, cwd=None, timeout=120, env=None):
    done = subprocess.run(list(args), cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=timeout)
    return done.returncode, done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")


def changelog_version():
    return run("dpkg-parsechangelog", "-l", os.path.join(SOURCE, "debian/changelog"), "-S", "Version")[1].strip()


def installed():
    code, status = run("dpkg-query", "-W", "-f=${Status}", "figuretas")
    return code == 0 and "installed" in status.split()


def paths_under(roots):
    found = set(roots)
    for root in roots:
        for folder, dirs, files in os.walk(root):
            found.update(os.path.join(folder, name) for name in dirs + files)
    return found


def owned_by_packages():
    """Every path an installed package holds, as `dpkg -L` lists them, read from dpkg's own
    lists at once: one dpkg-query for each path takes a quarter of a second or more."""
    owned = set()
    info = "/var/lib/dpkg/info"
    for name in os.listdir(info):
        if name.endswith(".list"):
            with open(os.path.join(info, name), encoding="utf-8", errors="surrogateescape") as f:
                owned.update(line.rstrip("\n") for line in f)
    return owned


class DebianPackage(RealWindowTest):
    @classmethod
    def setUpClass(cls):
        """One build for every test, from a copy of the tree with a stale in-tree build planted
        in it, which the package build must not pick up."""
        cls.tmp = tempfile.mkdtemp(prefix="figuretas-deb-")
        try:
            cls.build_package()
        except BaseException:
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise

    @classmethod
    def build_package(cls):
        os.chmod(cls.tmp, 0o755)
        cls.out = os.path.join(cls.tmp, "out")
        given = os.environ.get("FIGURETAS_PACKAGE")
        if given:
            cls.use_package(given)
            return
        cls.tree = os.path.join(cls.tmp, "tree")
        # The test's own build folders are too big to copy for nothing.
        shutil.copytree(SOURCE, cls.tree, symlinks=True, ignore=shutil.ignore_patterns(".git", "build", "build-*"))
        # A build configured in the tree itself: CMake given the tree would take it for a
        # build folder and configure that instead of a fresh one.
        stale = {"CMakeCache.txt": "CMAKE_HOME_DIRECTORY:INTERNAL=/nowhere\nCMAKE_CACHEFILE_DIR:INTERNAL=/nowhere\n",
                 "CMakeFiles/cmake.check_cache": "stale\n"}
        for path, text in stale.items():
            os.makedirs(os.path.dirname(os.path.join(cls.tree, path)), exist_ok=True)
            with open(os.path.join(cls.tree, path), "w", encoding="utf-8") as f:
                f.write(text)
        cls.build_rc, cls.build_log = run(os.path.join(SOURCE, "packaging/build-deb"), cls.tree, cls.out,
                                          timeout=BUILD_TIMEOUT)
        arch = run("dpkg-architecture", "-qDEB_HOST_ARCH")[1].strip()
        cls.deb_name = f"figuretas_{changelog_version()}_{arch}.deb"
        cls.deb = os.path.join(cls.out, cls.deb_name)

    @classmethod
    def use_package(cls, given):
        """The given package, with lintian's findings in lintian.txt as the build leaves them."""
        os.makedirs(cls.out)
        cls.deb_name = os.path.basename(given)
        cls.deb = os.path.join(cls.out, cls.deb_name)
        shutil.copy(given, cls.deb)
        code, findings = run("lintian", "--info", "--display-info", cls.deb, timeout=BUILD_TIMEOUT)
        with open(os.path.join(cls.out, "lintian.txt"), "w", encoding="utf-8") as f:
            f.write(findings)
        # Findings fail the test that reads them; only lintian failing to run stops every test.
        cls.build_rc, cls.build_log = (0, "") if code in (0, 1) else (code, findings)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        super().setUp()
        self.assertEqual(self.build_rc, 0, "the package build failed:\n" + self.build_log[-6000:])

    def package_files(self):
        with subprocess.Popen(["dpkg-deb", "--fsys-tarfile", self.deb], stdout=subprocess.PIPE) as deb:
            names = subprocess.run(["tar", "-t"], stdin=deb.stdout, capture_output=True, check=True).stdout
        return {"/" + name.removeprefix("./").rstrip("/") for name in names.decode().split("\n") if name.strip("./")}

    def test_the_package_holds_the_launcher_program_and_data_and_lintian_finds_nothing(self):
        with open(os.path.join(self.out, "lintian.txt"), encoding="utf-8") as f:
            findings = [line for line in f if line[:2] in ("E:", "W:", "I:")]
        self.assertEqual(findings, [])

        files = self.package_files()
        expected = {"/usr/bin/figuretas", "/usr/libexec/figuretas/FIGURETAS", "/usr/share/applications/figuretas.desktop",
                    "/usr/share/metainfo/io.github.figuretas.Figuretas.metainfo.xml", "/usr/share/man/man1/figuretas.1.gz",
                    "/usr/share/man/es/man1/figuretas.1.gz",
                    "/usr/share/doc/figuretas/copyright", "/usr/share/doc/figuretas/changelog.Debian.gz"}
        expected |= {f"/usr/share/figuretas/bases/{name}" for name in os.listdir(data_path())}
        expected |= {f"/usr/share/icons/hicolor/{n}x{n}/apps/figuretas.png" for n in (32, 48, 128, 256)}
        self.assertEqual(expected - files, set())
        # Only the launcher lies on the command path.
        self.assertEqual(sorted(f for f in files if f.startswith("/usr/bin/")), ["/usr/bin/figuretas"])

        depends = run("dpkg-deb", "-f", self.deb, "Depends")[1]
        for package in ("fonts-liberation", "qt6-translations-l10n", "libqt6widgets6", "libsdl2-2.0-0"):
            self.assertIn(package, depends)
        self.assertEqual(run("dpkg-deb", "-f", self.deb, "Version")[1].strip(), changelog_version())


    def test_installed_with_apt_the_program_starts_for_a_new_user_and_purge_leaves_nothing(self):
        if not os.path.exists(TEST_SYSTEM_MARK):
            self.skipTest("the package is installed only in a throwaway Debian system (`make test-debian-package`); "
                          "this machine's installed packages stay as they are")
        if os.geteuid() != 0:
            self.skipTest("installing the package into the system needs root (CI runs the tests as root)")
        # Each run starts from the system as it was made, without the package.
        self.assertFalse(installed(), "a figuretas package is installed in the throwaway system already")
        apt_env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        # What the package depends on and recommends comes first, as on a school computer that
        # has a desktop: what it and its triggers make (font, icon and library caches) is theirs,
        # and the program then runs with what the package's own fields bring and no more.
        fields = ", ".join(value for value in (run("dpkg-deb", "-f", self.deb, field)[1].strip()
                                               for field in ("Depends", "Recommends")) if value)
        code, log = run("apt-get", "-o", "DPkg::Lock::Timeout=600", "satisfy", "-y", fields,
                        timeout=APT_TIMEOUT, env=apt_env)
        self.assertEqual(code, 0, log)
        before = paths_under(WATCHED)
        self.addCleanup(self.purge, apt_env)
        code, log = run("apt-get", "-o", "DPkg::Lock::Timeout=600", "install", "-y", "./" + self.deb_name,
                        cwd=self.out, timeout=APT_TIMEOUT, env=apt_env)
        self.assertEqual(code, 0, log)
        self.assertTrue(installed())
        listed = set(run("dpkg", "-L", "figuretas")[1].split("\n")) - {"", "/."}
        self.assertEqual(listed, self.package_files())

        home = tempfile.mkdtemp(prefix="figuretas-deb-home-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        logs = self.make_folder(bases=False)
        env = base_environment(self.x, logs.runtime, HOME=home, PATH="/usr/bin:/bin")
        p = self.start(logs, executable="figuretas", env=env)
        self.assertIsNotNone(p.wait_main_window(), "the installed program showed no window:\n" + p.stderr())
        work = os.path.join(home, ".local/share/figuretas")
        self.assertEqual(sorted(os.listdir(os.path.join(work, "bases"))), sorted(os.listdir(data_path())))
        self.assertEqual(os.readlink(os.path.join(work, "Dibujos")), os.path.join(home, "FIGURETAS"))
        self.assertStatus(p, texts.INICIANDO)
        self.save(p, "instalado")
        self.quit(p)
        self.assertTrue(os.path.isfile(os.path.join(home, "FIGURETAS", "instalado.bmp")))

        code, log = self.purge(apt_env)
        self.assertEqual(code, 0, log)
        self.assertFalse(installed())
        owned = owned_by_packages()
        # A folder the package shared with a dependency it brought (the icon theme's folders, in
        # a system that had no icons before) stays with that dependency.
        self.assertEqual(sorted(path for path in listed
                                if path not in before and os.path.lexists(path) and path not in owned), [])
        # Anything else new was put there by another package meanwhile, or it is ours.
        new = sorted(path for path in paths_under(WATCHED) - before if path not in owned)
        self.assertEqual(new, [])

    def purge(self, apt_env):
        # A package removed but not purged still has its configuration files known to dpkg.
        if run("dpkg-query", "-W", "figuretas")[0] != 0:
            return 0, "not installed"
        return run("apt-get", "-o", "DPkg::Lock::Timeout=600", "purge", "-y", "figuretas",
                   timeout=APT_TIMEOUT, env=apt_env)


if __name__ == "__main__":
    main()
