"""`make run`'s working folder, work/ at the top of the checkout: it is prepared from data/,
the program starts in it, and what is saved in its Dibujos survives `make clean` and the next
run. Make runs in a copy of the front-door files, with a stand-in for the built program that
saves a drawing the way the program does, into Dibujos/ of the folder it was started in."""

import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.environ.get("FIGURETAS_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))))
DATA = os.path.join(SOURCE, "data", "bases")

# Saves a drawing under the name it is given, as "Guardar" does, from the bases/ it finds.
STAND_IN = """#!/bin/sh
set -eu
cp bases/supino.bmp "Dibujos/$FIGURETAS_SAVE_AS.bmp"
"""


def read(path):
    with open(path, "rb") as f:
        return f.read()


class WorkFolder(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="figuretas-checkout-")
        self.addCleanup(shutil.rmtree, self.tree)
        shutil.copy(os.path.join(SOURCE, "Makefile"), self.tree)
        for folder in ("mk", "data"):
            shutil.copytree(os.path.join(SOURCE, folder), os.path.join(self.tree, folder))

    def path(self, *parts):
        return os.path.join(self.tree, *parts)

    def make(self, *args, **env):
        # Not the flags of a make that runs the tests (`make test`), which would reach this one.
        outer = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        done = subprocess.run(["make", "--no-print-directory", *args], cwd=self.tree, capture_output=True,
                              env=dict(outer, **env), timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout.decode() + done.stderr.decode())
        return done.stderr.decode()

    def run_saving(self, name):
        """`make run` with the build taken as done and the stand-in as the program."""
        program = self.path("build", "release", "FIGURETAS")
        os.makedirs(os.path.dirname(program), exist_ok=True)
        with open(program, "w", encoding="utf-8") as f:
            f.write(STAND_IN)
        os.chmod(program, 0o755)
        self.make("-o", "build", "run", FIGURETAS_SAVE_AS=name)

    def test_a_drawing_saved_under_make_run_survives_make_clean(self):
        self.run_saving("clase1")
        saved = self.path("work", "Dibujos", "clase1.bmp")
        self.assertEqual(read(saved), read(os.path.join(DATA, "supino.bmp")))
        # The undo snapshot stays too.
        shutil.copy(os.path.join(DATA, "prono.bmp"), self.path("work", "bases", "Temp.bmp"))

        self.make("clean")
        self.assertFalse(os.path.exists(self.path("build")))
        self.assertEqual(os.listdir(self.path("work", "Dibujos")), ["clase1.bmp"])
        self.assertEqual(read(saved), read(os.path.join(DATA, "supino.bmp")))

        # The next preparation refreshes a changed data file and keeps the rest.
        shutil.copy(os.path.join(DATA, "prono.bmp"), self.path("work", "bases", "blanco.bmp"))
        self.run_saving("clase2")
        self.assertEqual(sorted(os.listdir(self.path("work", "Dibujos"))), ["clase1.bmp", "clase2.bmp"])
        self.assertEqual(sorted(os.listdir(self.path("work", "bases"))), sorted(os.listdir(DATA) + ["Temp.bmp"]))
        for name in os.listdir(DATA):
            self.assertEqual(read(self.path("work", "bases", name)), read(os.path.join(DATA, name)), name)
        self.assertEqual(read(self.path("work", "bases", "Temp.bmp")), read(os.path.join(DATA, "prono.bmp")))

    def test_drawings_in_the_old_folder_under_build_move_out_unless_their_name_is_taken(self):
        old = self.path("build", "release", "work", "Dibujos")
        os.makedirs(old)
        os.makedirs(self.path("work", "Dibujos"))
        for folder, name, data in ((old, "viejo.bmp", "lateral.bmp"), (old, "mismo nombre.bmp", "prono.bmp"),
                                   (self.path("work", "Dibujos"), "mismo nombre.bmp", "supino.bmp")):
            shutil.copy(os.path.join(DATA, data), os.path.join(folder, name))

        message = self.make("workdir")
        self.assertEqual(read(self.path("work", "Dibujos", "viejo.bmp")), read(os.path.join(DATA, "lateral.bmp")))
        self.assertEqual(read(self.path("work", "Dibujos", "mismo nombre.bmp")), read(os.path.join(DATA, "supino.bmp")))
        self.assertEqual(os.listdir(old), ["mismo nombre.bmp"])
        self.assertEqual(read(os.path.join(old, "mismo nombre.bmp")), read(os.path.join(DATA, "prono.bmp")))
        self.assertIn("build/release/work/Dibujos", message)
        self.assertIn("mismo nombre.bmp", message)

        # Once the old folder is empty it goes, and the preparation says nothing more.
        os.remove(os.path.join(old, "mismo nombre.bmp"))
        self.assertEqual(self.make("workdir"), "")
        self.assertFalse(os.path.exists(old))


if __name__ == "__main__":
    unittest.main()
