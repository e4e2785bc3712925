"""The X server going away under the running program: the program ends with status 1 after
Qt's one line on standard error, as it does when its Wayland compositor goes away."""

from e2e_case import RealWindowTest, main


class LostXServer(RealWindowTest):
    def test_the_program_ends_with_status_1_when_its_x_server_ends(self):
        p = self.start_shown()
        self.x.close()
        self.assertEqual(p.wait_exit(), 1, p.stderr())
        self.assertIn("The X11 connection broke", p.stderr())


if __name__ == "__main__":
    main()
