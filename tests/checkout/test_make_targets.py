"""The README's make targets are the Makefile's: every target the README names exists (make
runs it dry), `make help` lists each of them, and every target of the Makefile and of mk/*.mk
is in `make help` and in the README."""

import os
import re
import subprocess
import unittest

SOURCE = os.environ.get("FIGURETAS_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))))


def make(*args):
    # Not the flags of a make that runs the tests (`make test`), which would reach this one.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    done = subprocess.run(["make", "--no-print-directory", "-C", SOURCE, *args], capture_output=True, env=env,
                          timeout=60)
    return done.returncode, done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")


def documented_targets():
    """The targets named as `make TARGET` in the README's code: the opening commands and the
    inline code of the text."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        text = f.read()
    return set(re.findall(r"(?:^|`)make ([a-z][a-z0-9-]*)", text, re.MULTILINE))


def help_targets():
    code, out = make("help")
    assert code == 0, out
    return {line.split()[0] for line in out.splitlines() if line.startswith("  ")}


def phony_targets():
    """Every target declared .PHONY, from make's own database of the Makefile and mk/*.mk."""
    _, out = make("-pRrq", "-f", "Makefile", ":")
    for line in out.splitlines():
        if line.startswith(".PHONY:"):
            return set(line.split()[1:])
    raise AssertionError("make printed no .PHONY line:\n" + out[-2000:])


class MakeTargets(unittest.TestCase):
    def test_the_readme_opens_with_the_two_commands(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        opening = lines[lines.index("```sh") + 1:][:2]
        self.assertEqual([line.split()[:2] for line in opening], [["make", "run"], ["make", "test"]])

    def test_every_documented_target_exists_and_is_in_make_help(self):
        documented = documented_targets()
        self.assertTrue({"run", "test", "clean", "help"} <= documented, documented)
        listed = help_targets()
        for target in sorted(documented):
            with self.subTest(target):
                code, out = make("-n", target)
                self.assertEqual(code, 0, out)
                self.assertIn(target, listed)

    def test_every_target_is_in_make_help_and_the_readme(self):
        phony = phony_targets()
        self.assertIn("run", phony)
        self.assertEqual(sorted(phony - help_targets()), [], "targets missing from make help")
        self.assertEqual(sorted(phony - documented_targets()), [], "targets missing from the README")


if __name__ == "__main__":
    unittest.main()
