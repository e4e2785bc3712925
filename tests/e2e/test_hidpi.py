"""The program on a screen scaled twice: the window doubles, a stroke lands on the same
drawing pixels as without scaling, and every drawing pixel shows as a crisp 2 x 2 block."""

import texts
from e2e_case import RealWindowTest, main
from pictures import pixels_of, shows_drawing
from program import base_environment
from harness.processes import wait_for

STROKE = ((10, 10), (60, 80))


class ScaledScreen(RealWindowTest):
    # Room for the doubled window, so that every control lies on the screen.
    screen = (1600, 1200)

    def draw_and_save(self, scale, nudge=0):
        """One run at the given scale: a stroke, a stamp, Guardar; returns the saved pixels,
        the drawing area's screenshot and the window's size. A nudge presses that many
        physical pixels into each logical pixel, between two logical positions."""
        folder = self.make_folder()
        env = base_environment(self.x, folder.runtime, QT_SCALE_FACTOR=str(scale))
        p = self.start_shown(folder, env=env)
        size = self.x.geometry(p.window)[2:]
        self.assertStatus(p, texts.INICIANDO, scale)
        p.stroke(*STROKE, scale=scale, nudge=nudge)
        self.assertStatus(p, texts.PINTADO, scale)
        p.right_click_drawing(120, 30, scale=scale, nudge=nudge)
        p.click("Button1", scale=scale)
        self.assertTrue(p.dismiss_box(), "no message box after Guardar")
        self.assertStatus(p, texts.GUARDADO, scale)
        drawing = pixels_of(folder.file("Dibujos", "Nombre.bmp"))
        # The area may be repainted a moment after the box closes.
        wait_for(lambda: shows_drawing(p.drawing_on_screen(scale), drawing, scale), timeout=5)
        screen = p.drawing_on_screen(scale)
        p.click("Button6", scale=scale)
        self.assertEqual(p.wait_exit(), 0)
        return drawing, screen, size

    def test_a_stroke_at_scale_two_lands_on_the_same_pixels_and_shows_crisp(self):
        plain, _, plain_size = self.draw_and_save(1)
        scaled, screen, scaled_size = self.draw_and_save(2)
        between, _, _ = self.draw_and_save(2, nudge=1)

        self.assertEqual(plain_size, (632, 453))
        self.assertEqual(scaled_size, (1264, 906))
        self.assertEqual(plain.getpixel((10, 10)), (0, 0, 0))
        self.assertEqual(scaled.tobytes(), plain.tobytes(), "the drawings differ between the two scales")
        # Half a logical pixel further still falls in the same drawing pixel.
        self.assertEqual(between.tobytes(), plain.tobytes(), "a press between logical pixels moved the stroke")

        # Blocks of 2 x 2 physical pixels, aligned to the drawing area's physical origin.
        self.assertEqual(screen.size, (400, 400))
        colours = set(screen.getdata())
        self.assertLessEqual(colours, {(0, 0, 0), (255, 255, 255)}, "smoothing left grey on the screen")
        for by in range(1, 200):
            for bx in range(1, 200):
                block = {screen.getpixel((2 * bx + dx, 2 * by + dy)) for dx in (0, 1) for dy in (0, 1)}
                self.assertEqual(len(block), 1, f"drawing pixel {bx},{by} is not one uniform block")
        self.assertTrue(shows_drawing(screen, scaled, 2), "the screen does not show the saved drawing")


if __name__ == "__main__":
    main()
