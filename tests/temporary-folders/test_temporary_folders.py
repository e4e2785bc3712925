"""The temporary folder a ctest run gives its tests, on a small CTest project made here: the
tests of a run share one private folder, what they leave there is named and removed once the
run has ended, also when a test was killed at its time limit, and a run still going keeps its
folder; a folder made outside the build tree goes as soon as its run has ended."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
END_RUNS = os.path.join(HERE, "end-test-runs")
CMAKE = os.environ.get("FIGURETAS_CMAKE", "cmake")
CTEST = os.environ.get("FIGURETAS_CTEST", "ctest")

# Each test writes the folder it was given to a file named after it, and what the folder's
# mode was then.
PROJECT = """cmake_minimum_required(VERSION 3.25)
project(temporary_folders NONE)
enable_testing()
include([[{here}/TestTemporaryFolders.cmake]])
function(shell_test name script)
    add_test(NAME ${{name}} COMMAND sh -c "stat -c '%n %a' \\"$TMPDIR\\" > ${{name}}.seen; ${{script}}")
endfunction()
shell_test(tidy "mkdir \\"$TMPDIR/made-and-removed\\" && rmdir \\"$TMPDIR/made-and-removed\\"")
shell_test(untidy "mkdir \\"$TMPDIR/left-by-untidy\\"")
shell_test(killed "mkdir \\"$TMPDIR/left-by-killed\\" && exec sleep 60")
set_tests_properties(killed PROPERTIES TIMEOUT 1)
# Goes on until the file "release" appears in its working folder.
shell_test(waits "while [ ! -e release ]; do sleep 0.05; done")
"""


class TemporaryFolders(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory(prefix="figuretas-runs-")
        source = os.path.join(cls._dir.name, "source")
        cls.build = os.path.join(cls._dir.name, "build")
        os.mkdir(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT.format(here=HERE))
        subprocess.run([CMAKE, "-S", source, "-B", cls.build], check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.end_runs("--quietly")
        cls._dir.cleanup()

    @classmethod
    def end_runs(cls, *flags):
        return subprocess.run(["sh", END_RUNS, *flags, os.path.join(cls.build, "test-runs")],
                              capture_output=True, text=True)

    def ctest(self, *args, ended_by_caller=True):
        """ctest in the project's tree; ended_by_caller as `make test-suite` runs it, which
        checks and ends the run itself afterwards."""
        return subprocess.run([CTEST, *args], cwd=self.build, capture_output=True, text=True,
                              env=self.ctest_env(ended_by_caller))

    @staticmethod
    def ctest_env(ended_by_caller):
        env = dict(os.environ)
        env.pop("FIGURETAS_TEST_RUNS_ENDED_BY_CALLER", None)
        if ended_by_caller:
            env["FIGURETAS_TEST_RUNS_ENDED_BY_CALLER"] = "1"
        return env

    def start_waiting_run(self, ended_by_caller=True):
        """ctest running the test that waits, once that test has noted its folder."""
        release = os.path.join(self.build, "release")
        seen = os.path.join(self.build, "waits.seen")
        for path in (release, seen):
            if os.path.exists(path):
                os.remove(path)
        run = subprocess.Popen([CTEST, "-R", "waits"], cwd=self.build, stdout=subprocess.DEVNULL,
                               env=self.ctest_env(ended_by_caller))
        while not os.path.exists(seen) or os.path.getsize(seen) == 0:
            if run.poll() is not None:
                self.fail("the waiting test ended early")
            time.sleep(0.02)
        return run

    def release_waiting_run(self, run):
        open(os.path.join(self.build, "release"), "w").close()
        run.wait(60)
        self.assertEqual(run.returncode, 0)

    def seen(self, name):
        """The folder the test was given, and its mode then."""
        with open(os.path.join(self.build, name + ".seen")) as f:
            path, mode = f.read().split()
        return path, mode

    def test_a_run_shares_one_private_folder_and_what_was_left_fails_the_check(self):
        run = self.ctest("-E", "waits")
        self.assertNotEqual(run.returncode, 0, "the killed test passed")
        folders = {self.seen(name) for name in ("tidy", "untidy", "killed")}
        self.assertEqual(len(folders), 1, folders)
        folder, mode = folders.pop()
        self.assertNotIn(folder, ("/tmp", os.environ.get("TMPDIR")))
        # Like the system's temporary folder, for tests that drop to another user id.
        self.assertEqual(mode, "1777")

        ended = self.end_runs()
        self.assertEqual(ended.returncode, 1, ended.stderr)
        self.assertIn("left-by-untidy", ended.stderr)
        self.assertIn("left-by-killed", ended.stderr)
        self.assertNotIn("made-and-removed", ended.stderr)
        self.assertFalse(os.path.exists(folder))
        self.assertEqual(os.listdir(os.path.join(self.build, "test-runs")), [])

    def test_after_a_failed_run_what_was_left_is_listed_and_removed(self):
        self.ctest("-R", "untidy")
        folder, _ = self.seen("untidy")
        ended = self.end_runs("--after-failure")
        self.assertEqual(ended.returncode, 0, ended.stderr)
        self.assertIn("left-by-untidy", ended.stderr)
        self.assertFalse(os.path.exists(folder))

    def test_a_run_not_ended_by_the_check_goes_when_the_next_one_starts(self):
        self.ctest("-R", "untidy")
        folder, _ = self.seen("untidy")
        self.assertTrue(os.path.isdir(folder))
        # Listing the tests is enough: the folders are made and cleared as ctest reads them.
        self.ctest("-N")
        self.assertFalse(os.path.exists(folder))

    def test_a_run_still_going_keeps_its_folder(self):
        run = self.start_waiting_run()
        try:
            folder, _ = self.seen("waits")
            self.assertEqual(self.end_runs().returncode, 0)
            self.assertTrue(os.path.isdir(folder), "the folder of a run still going was removed")
        finally:
            self.release_waiting_run(run)
        self.assertEqual(self.end_runs().returncode, 0)
        self.assertFalse(os.path.exists(folder))

    def test_a_folder_outside_the_tree_goes_when_its_run_ends(self):
        runs = os.path.join(self.build, "test-runs")
        # A tree this deep has its runs' folders made in the system's temporary folder.
        self.assertGreater(len(os.path.realpath(runs)), 40)
        # As a run started by hand ends, and with the markers gone while it ran, as
        # `make clean` takes them with the tree.
        for markers_removed in (False, True):
            with self.subTest(markers_removed=markers_removed):
                run = self.start_waiting_run(ended_by_caller=False)
                try:
                    folder, _ = self.seen("waits")
                    self.assertNotIn(os.path.realpath(runs), os.path.realpath(folder))
                    if markers_removed:
                        shutil.rmtree(runs)
                finally:
                    self.release_waiting_run(run)
                # The folder goes first, then its marker.
                def markers():
                    return os.listdir(runs) if os.path.isdir(runs) else []

                deadline = time.monotonic() + 30
                while (os.path.exists(folder) or markers()) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertFalse(os.path.exists(folder), "the run's folder stayed after its ctest had ended")
                self.assertEqual(markers(), [])

if __name__ == "__main__":
    unittest.main(verbosity=2)
