"""Every file of the public BMP suite and of the fuzzer's corpus, opened by the Windows build
under Wine: it reads each one as the Debian build reads it (the same size and pixels), and
refuses the same ones cleanly, with a message and without a crash."""

import os
import subprocess
import sys
import tempfile
import unittest

WINE_RUN = os.environ["FIGURETAS_WINE_RUN"]
WINDOWS_LISTING = os.environ["FIGURETAS_WINDOWS_LISTING"]
DEBIAN_LISTING = os.environ["FIGURETAS_DEBIAN_LISTING"]
SUITE = os.environ["FIGURETAS_BMPSUITE_DIR"]
SOURCE = os.path.dirname(os.path.abspath(__file__))
FUZZ_CORPUS = os.environ.get("FIGURETAS_FUZZ_CORPUS", "")


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, names in os.walk(folder) for f in names)


def listing(command, folder, names):
    """The listing program's lines for the names, read in batches that fit a command line."""
    lines, errors = [], ""
    for start in range(0, len(names), 200):
        done = subprocess.run(command + names[start:start + 200], cwd=folder, capture_output=True, timeout=300)
        lines += done.stdout.decode("utf-8", "replace").splitlines()
        errors += done.stderr.decode("utf-8", "replace")
        if done.returncode != 0:
            return done.returncode, lines, errors
    return 0, lines, errors


class BadInput(unittest.TestCase):
    def compare(self, folder, names):
        self.assertTrue(names, f"no files in {folder}")
        status, windows, err = listing([WINE_RUN, WINDOWS_LISTING], folder, names)
        self.assertEqual(status, 0, "the Windows build did not end cleanly:\n" + err)
        _, debian, _ = listing([DEBIAN_LISTING], folder, names)
        self.assertEqual(len(windows), len(names), "the Windows build stopped early:\n" + err)
        for w, d in zip(windows, debian):
            with self.subTest(d.split(":")[0]):
                self.assertEqual(w, d)
        return windows

    def test_the_bmp_suite_reads_as_on_debian_and_its_bad_files_are_refused(self):
        if not os.path.isfile(os.path.join(SUITE, "ref", "refmap.tsv")):
            if os.environ.get("FIGURETAS_REQUIRE_BMPSUITE"):
                self.fail(f"the BMP suite is not at {SUITE}")
            self.skipTest(f"the BMP suite is not at {SUITE}")
        names = [n for n in files_under(SUITE) if n.lower().endswith(".bmp")]
        lines = self.compare(SUITE, names)
        # Of the suite's bad files, those the reader refuses on Debian (the others it reads as
        # the suite allows) are refused under Windows too: compared above, line by line.
        bad = [line for line in lines if line.startswith("b/")]
        self.assertTrue(any(line.endswith(": refused") for line in bad), bad)

    def test_the_fuzz_seeds_and_corpus_read_as_on_debian(self):
        with tempfile.TemporaryDirectory() as seeds:
            subprocess.run([sys.executable, os.path.join(SOURCE, os.pardir, "fuzz", "make_seed_corpus.py"), seeds],
                           check=True, capture_output=True)
            self.compare(seeds, files_under(seeds))
        if FUZZ_CORPUS and os.path.isdir(FUZZ_CORPUS):
            names = files_under(FUZZ_CORPUS)
            if names:
                self.compare(FUZZ_CORPUS, names)


if __name__ == "__main__":
    unittest.main(verbosity=2)
