"""Starting the program as a real process: a missing sound stops it with only the error box;
a missing drawings folder does not stop it."""

import texts
from e2e_case import RealWindowTest, main


class MissingSound(RealWindowTest):
    def test_a_missing_sound_shows_only_the_error_box_and_ends_with_code_one(self):
        for sound in ("CLICK.WAV", "c.WAV"):
            with self.subTest(sound):
                folder = self.make_folder(without=(sound,))
                p = self.start(folder)
                box = p.wait_box()
                self.assertIsNotNone(box, "no error box; standard error:\n" + p.stderr())
                self.assertEqual(self.x.name_of(box), texts.BOX_CAPTION)
                # The message is on standard error before the box is shown.
                self.assertIn(sound, p.stderr())
                self.assertRegex(p.stderr(), r"^Figuretas: .*bases/" + sound.replace(".", r"\."))
                # The main window was never created on the display, mapped or not.
                self.assertEqual(self.x.windows(texts.MAIN_CAPTION_RE, visible=False), [])
                self.assertIsNone(p.wait_exit(timeout=0.5), "the program ended before the box was closed")

                self.x.key("Return")
                self.assertEqual(p.wait_exit(), 1)
                self.assertEqual(self.x.windows(texts.MAIN_CAPTION_RE, visible=False), [])


class MissingDrawingsFolder(RealWindowTest):
    def test_the_program_starts_and_a_failed_save_leaves_it_running(self):
        folder = self.make_folder(drawings=False)
        p = self.start_shown(folder)
        self.assertStatus(p, texts.INICIANDO)

        p.click("Button1")
        box = p.wait_box()
        self.assertIsNotNone(box, "saving with no Dibujos folder showed no error box")
        self.assertTrue(p.dismiss_box())
        self.assertIsNone(p.wait_exit(timeout=0.5), "the program ended after the failed save")
        self.assertTrue(p.main_window_shown())
        # The failure stopped the handler before the status line changed.
        self.assertStatus(p, texts.INICIANDO)


if __name__ == "__main__":
    main()
