"""scripts/windows-deps keeps each library in the cache under a key of its versions and
options: a second run with the same key builds nothing, a changed option builds the library
afresh beside the old one, and the old one goes once the new one is complete. GoogleTest alone,
the quickest of the three, in a cache of the test's own."""

import os
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts", "windows-deps")


def deps(cache, extra=""):
    env = dict(os.environ, FIGURETAS_WINDOWS_PARTS="gtest", FIGURETAS_WINDOWS_EXTRA_OPTIONS=extra,
               FIGURETAS_WINDOWS_JOBS="2")
    done = subprocess.run([SCRIPT, cache], env=env, capture_output=True, text=True, timeout=900)
    if done.returncode != 0:
        raise AssertionError(done.stderr)
    return done.stdout.strip(), done.stderr


class CacheKeys(unittest.TestCase):
    def test_a_changed_option_rebuilds_and_the_same_key_does_not(self):
        with tempfile.TemporaryDirectory() as cache:
            first, log = deps(cache)
            self.assertIn("gtest built", log)
            library = os.path.realpath(os.path.join(first, "gtest"))
            self.assertTrue(os.path.isfile(os.path.join(library, "lib", "libgtest.a")))
            complete = os.stat(os.path.join(library, ".complete")).st_mtime_ns

            again, log = deps(cache)
            self.assertEqual(again, first)
            self.assertIn("gtest is in the cache", log)
            self.assertNotIn("gtest built", log)
            self.assertEqual(os.stat(os.path.join(library, ".complete")).st_mtime_ns, complete)

            changed, log = deps(cache, "-DCMAKE_CXX_FLAGS=-DFIGURETAS_KEY_TEST")
            self.assertIn("gtest built", log)
            self.assertNotEqual(changed, first)
            rebuilt = os.path.realpath(os.path.join(changed, "gtest"))
            self.assertNotEqual(rebuilt, library)
            self.assertTrue(os.path.isfile(os.path.join(rebuilt, "lib", "libgtest.a")))
            with open(os.path.join(rebuilt, ".options")) as options:
                self.assertIn("-DFIGURETAS_KEY_TEST", options.read())
            # The older build and the set that named it are gone; nothing half built is left.
            self.assertFalse(os.path.exists(library))
            self.assertFalse(os.path.exists(first))
            self.assertEqual(sorted(n for n in os.listdir(cache) if not n.startswith(".")),
                             sorted([os.path.basename(rebuilt), os.path.basename(changed)]))


if __name__ == "__main__":
    unittest.main(verbosity=2)
