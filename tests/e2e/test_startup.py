"""Starting the program as a real process without its drawings folder: it starts, and only
saving fails. The start-up failures that stop the program are tested in tests/startup."""

import texts
from e2e_case import RealWindowTest, main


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
