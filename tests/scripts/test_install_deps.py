"""scripts/install-deps against a made-up package database: dpkg-query, apt-cache, apt-get and
sudo are stand-ins on PATH that answer from a table and write down how they were called. A name
is present when a package of that name is installed or an installed package provides it; apt
runs only for what is missing, and only for the groups asked for."""

import os
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "scripts", "install-deps")

# Answers from the table in $FAKE_TABLE, one package a line as "Status<TAB>Package<TAB>Provides":
# `dpkg-query -W -f=FORMAT` prints the table, as that format would; asked for one name, it
# prints that package's status, or fails as dpkg-query does for a name it has no package of.
FAKE_DPKG_QUERY = """#!/bin/sh
for last; do :; done
case "$last" in
    -*) cat "$FAKE_TABLE" ;;
    *) awk -F '\t' -v name="$last" '$2 == name { print $1; found = 1 } END { exit !found }' "$FAKE_TABLE" ;;
esac
"""
# apt keeps its package lists in $FAKE_LISTS: `apt-get update` fetches them, and only then
# does `apt-cache show -- NAME` know the names in $FAKE_KNOWN, one a line.
FAKE_APT_CONFIG = """#!/bin/sh
echo "lists='$FAKE_LISTS/'"
"""
FAKE_APT_CACHE = """#!/bin/sh
for last; do :; done
ls "$FAKE_LISTS" | grep -q _Packages && grep -qxF -- "$last" "$FAKE_KNOWN"
"""
FAKE_APT_GET = """#!/bin/sh
echo "apt-get $*" >>"$FAKE_CALLS"
case " $* " in *" update "*) : >"$FAKE_LISTS/deb.debian.org_debian_dists_bookworm_main_binary-amd64_Packages" ;; esac
"""
# sudo runs what it is given, after writing it down.
FAKE_SUDO = """#!/bin/sh
echo "sudo $*" >>"$FAKE_CALLS"
exec "$@"
"""


class InstallDeps(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="figuretas-deps-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.bin = os.path.join(self.tmp, "bin")
        os.mkdir(self.bin)
        for name, text in (("dpkg-query", FAKE_DPKG_QUERY), ("apt-config", FAKE_APT_CONFIG),
                           ("apt-cache", FAKE_APT_CACHE), ("apt-get", FAKE_APT_GET), ("sudo", FAKE_SUDO)):
            with open(os.path.join(self.bin, name), "w", encoding="utf-8") as f:
                f.write(text)
            os.chmod(os.path.join(self.bin, name), 0o755)
        self.table = os.path.join(self.tmp, "table")
        self.calls = os.path.join(self.tmp, "calls")
        self.known = os.path.join(self.tmp, "known")
        self.listed = self.names_asked_for_with_nothing_installed()

    def run_script(self, rows, *groups, known=(), status=0, lists_fetched=True):
        lists = os.path.join(self.tmp, "lists")
        shutil.rmtree(lists, ignore_errors=True)
        os.mkdir(lists)
        if lists_fetched:
            open(os.path.join(lists, "deb.debian.org_debian_dists_bookworm_main_binary-amd64_Packages"), "w").close()
        with open(self.table, "w", encoding="utf-8") as f:
            f.writelines("\t".join(row) + "\n" for row in rows)
        with open(self.known, "w", encoding="utf-8") as f:
            f.writelines(name + "\n" for name in known)
        if os.path.exists(self.calls):
            os.remove(self.calls)
        env = dict(os.environ, PATH=self.bin + ":/usr/bin:/bin", FAKE_TABLE=self.table, FAKE_CALLS=self.calls,
                   FAKE_KNOWN=self.known, FAKE_LISTS=lists)
        done = subprocess.run(["sh", SCRIPT, *groups], env=env, capture_output=True, timeout=60)
        self.assertEqual(done.returncode, status, done.stderr.decode())
        self.stderr = done.stderr.decode()
        if not os.path.exists(self.calls):
            return []
        with open(self.calls, encoding="utf-8") as f:
            # Who ran apt (sudo or not) depends on who runs the test; what apt was asked does not.
            return [line.split() for line in f if line.startswith("apt-get")]

    def installed_names(self, calls):
        install = [call for call in calls if "install" in call]
        self.assertEqual(len(install), 1, calls)
        return install[0][install[0].index("--no-install-recommends") + 1:]

    def names_asked_for_with_nothing_installed(self, *groups, known=()):
        calls = self.run_script([], *groups, known=known)
        self.assertIn("update", calls[0])
        return self.installed_names(calls)

    def test_a_name_an_installed_package_provides_is_present_and_apt_does_not_run(self):
        self.assertIn("libqt6opengl6-dev", self.listed)
        self.assertIn("qt6-base-dev", self.listed)
        rows = [("install ok installed", name, "") for name in self.listed if name not in ("libqt6opengl6-dev", "qt6-base-dev")]
        rows.append(("install ok installed", "qt6-base-dev", "libqt6opengl6-dev (= 6.8.2+dfsg-9), qt6-base-abi (= 6.8.2)"))
        self.assertEqual(self.run_script(rows), [])

    def test_only_what_is_missing_is_installed(self):
        missing, removed, provided_by_removed = self.listed[0], self.listed[1], "libqt6opengl6-dev"
        rows = [("install ok installed", name, "") for name in self.listed
                if name not in (missing, removed, provided_by_removed)]
        # A package removed with its configuration kept is not installed, nor is what it provides.
        rows.append(("deinstall ok config-files", removed, provided_by_removed))
        calls = self.run_script(rows)
        self.assertEqual(sorted(self.installed_names(calls)), sorted([missing, removed, provided_by_removed]))

    def test_each_command_gets_its_groups_only(self):
        building = self.names_asked_for_with_nothing_installed("build")
        self.assertIn("qt6-base-dev", building)
        for name in ("gnome-shell", "valgrind", "mmdebstrap", "lintian", "xvfb", "fonts-liberation"):
            self.assertNotIn(name, building)
        running = self.names_asked_for_with_nothing_installed("run")
        both = self.names_asked_for_with_nothing_installed("build", "run")
        self.assertEqual(sorted(both), sorted(building + running))
        # Every group together is what the script asks for when none is named.
        groups = subprocess.run(["sh", SCRIPT, "--groups"], capture_output=True, check=True, text=True).stdout.split()
        self.assertTrue({"build", "run", "package", "package-check", "xserver", "test"} <= set(groups), groups)
        self.assertEqual(sorted(self.names_asked_for_with_nothing_installed(*groups)), sorted(self.listed))

    def test_a_group_it_does_not_know_installs_nothing_and_names_the_groups(self):
        for asked in (["biuld"], ["build", "biuld"]):
            with self.subTest(asked):
                self.assertEqual(self.run_script([], *asked, status=2), [])
                self.assertIn("no group biuld", self.stderr)
                self.assertIn("build run package", self.stderr)

    def test_a_name_of_one_release_only_is_asked_for_where_apt_knows_it(self):
        # kglobalacceld is on Debian 13, not on Debian 12.
        self.assertNotIn("kglobalacceld", self.listed)
        self.assertIn("kglobalacceld", self.names_asked_for_with_nothing_installed(known=["kglobalacceld"]))
        # A fresh minimal system has no package lists yet: they are fetched, once, before apt
        # is asked whether it knows the name.
        calls = self.run_script([], known=["kglobalacceld"], lists_fetched=False)
        self.assertEqual([call for call in calls if "update" in call], [calls[0]])
        self.assertIn("kglobalacceld", self.installed_names(calls))
        # Where every name is installed, nothing is fetched.
        rows = [("install ok installed", name, "") for name in self.listed + ["kglobalacceld"]]
        self.assertEqual(self.run_script(rows, known=["kglobalacceld"]), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
