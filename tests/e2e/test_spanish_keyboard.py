"""A Spanish user's keyboard: the es layout and a Spanish locale, a name typed with the dead
accent keys and the ñ key, as real key presses of the layout's own keys. Qt composes the
dead keys through xkbcommon's compose table for the locale."""

import os

import texts
from e2e_case import RealWindowTest, main
from harness import locales
from program import base_environment

NAME = "Pingüino ñandú"
# The keys a person presses for NAME: "¨" (Shift and the key right of Ñ) then "u" gives "ü",
# "´" (that key alone) then "u" gives "ú", and Ñ has a key of its own.
KEYS = ("shift+p", "i", "n", "g", "dead_diaeresis", "u", "i", "n", "o", "space",
        "ntilde", "a", "n", "d", "dead_acute", "u")
SPANISH_KEYS = {"dead_acute": 0, "dead_diaeresis": 1, "ntilde": 0}


class SpanishKeyboard(RealWindowTest):
    def setUp(self):
        super().setUp()
        self.x.use_layout("es")
        self.locale = locales.environment_for("es_ES.UTF-8", self.folder.file("locales"))

    def test_a_name_typed_with_dead_keys_reaches_the_box_the_status_line_and_the_file(self):
        # xdotool rebinds a spare key for a keysym the layout lacks; these must be the
        # layout's own keys, at the shift level a person uses.
        for keysym, level in SPANISH_KEYS.items():
            found = self.x.keycode_of(keysym)
            self.assertIsNotNone(found, f"the es layout has no key for {keysym}")
            self.assertEqual(found[1], level, keysym)
        self.assertEqual(locales.charmap(self.locale), "UTF-8")

        p = self.start_shown(env=base_environment(self.x, self.folder.runtime, **self.locale))
        self.assertStatus(p, texts.INICIANDO)
        p.click("Edit1")
        self.x.key("ctrl+a")
        self.x.key(*KEYS)
        self.assertEqual(p.read_box("Edit1"), NAME)

        p.click("Button1")
        self.assertTrue(p.dismiss_box(), "no message box after Guardar")
        self.assertStatus(p, texts.GUARDADO)
        self.assertEqual(os.listdir(os.fsencode(self.folder.file("Dibujos"))), [(NAME + ".bmp").encode("utf-8")])

        p.click("Button2")
        self.assertStatus(p, texts.ABIERTO_PREFIX + NAME)
        p.click("Button6")
        self.assertEqual(p.wait_exit(), 0, p.stderr())


if __name__ == "__main__":
    main()
