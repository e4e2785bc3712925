"""A person's session on the real window: drawing, saving under a name with accents, reading
the file back, opening, undoing, a base position, the help window and the ways out."""

import os
import shutil

import controls
import texts
from e2e_case import RealWindowTest, main
from pictures import pixels_of, same_pixels, shows_drawing
from program import data_path
from harness.processes import wait_for

BLACK, WHITE, RED, OLIVE = (0, 0, 0), (255, 255, 255), (255, 0, 0), (128, 128, 0)

FIRST_STROKE = ((10, 10), (60, 80))
HEAD_AT = (120, 20)
SECOND_STROKE = ((150, 100), (180, 170))
NAME = "Carrera ñandú"


def columns_in_row(picture, y, colour, x_range):
    return [x for x in x_range if picture.getpixel((x, y)) == colour]


def ideal_x(stroke, y):
    (x1, y1), (x2, y2) = stroke
    return x1 + (x2 - x1) * (y - y1) / (y2 - y1)


class DrawAndSave(RealWindowTest):
    def test_strokes_stamp_colour_line_type_and_floor_reach_the_saved_file(self):
        p = self.start_shown()
        self.assertStatus(p, texts.INICIANDO)

        p.stroke(*FIRST_STROKE)
        self.assertStatus(p, texts.PINTADO)
        p.click("Labelrojo")
        self.assertStatus(p, texts.ROJO)
        p.right_click_drawing(*HEAD_AT)
        self.assertStatus(p, texts.PINTADO)
        p.click("Image3")
        self.assertStatus(p, texts.LINEA_GORDA)
        p.stroke(*SECOND_STROKE)
        self.assertStatus(p, texts.PINTADO)
        p.click("BitBtn2")
        self.assertStatus(p, texts.SUELO_NORMAL)

        p.set_name(NAME)
        p.click("Button1")
        self.assertIsNotNone(p.wait_box(), "no message box after Guardar")
        self.assertTrue(p.dismiss_box(), "Return did not close the message box")
        self.assertStatus(p, texts.GUARDADO)

        # The name goes into the file name exactly as typed, encoded as UTF-8.
        saved = self.folder.file("Dibujos", NAME + ".bmp")
        self.assertIn((NAME + ".bmp").encode("utf-8"), os.listdir(os.fsencode(self.folder.file("Dibujos"))))
        drawing = pixels_of(saved)
        self.assertEqual(drawing.size, (200, 200))

        with self.subTest("the black stroke has one pixel on each row, on the line"):
            for y in range(10, 80):
                xs = columns_in_row(drawing, y, BLACK, range(0, 110))
                self.assertEqual(len(xs), 1, f"row {y}: {xs}")
                self.assertLessEqual(abs(xs[0] - ideal_x(FIRST_STROKE, y)), 1, f"row {y}")
            self.assertEqual(drawing.getpixel((10, 10)), BLACK)
            self.assertEqual(columns_in_row(drawing, 5, BLACK, range(200)), [])

        with self.subTest("the head is a red outline filled white, from the press point"):
            hx, hy = HEAD_AT
            self.assertTrue(any(drawing.getpixel((hx, y)) == RED for y in range(hy + 10, hy + 16)))
            self.assertTrue(any(drawing.getpixel((x, hy)) == RED for x in range(hx + 10, hx + 16)))
            self.assertTrue(any(drawing.getpixel((hx + 24, y)) == RED for y in range(hy + 10, hy + 16)))
            self.assertEqual(drawing.getpixel((hx + 12, hy + 13)), WHITE)
            for x in range(hx - 3, hx + 29):
                self.assertNotEqual(drawing.getpixel((x, hy - 1)), RED, f"column {x} above the head")
            self.assertNotEqual(drawing.getpixel((hx - 1, hy + 13)), RED)

        with self.subTest("the thick red stroke is two pixels wide"):
            for y in range(102, 168):
                xs = columns_in_row(drawing, y, RED, range(130, 200))
                self.assertGreaterEqual(len(xs), 2, f"row {y}: {xs}")
                self.assertLessEqual(max(abs(x - ideal_x(SECOND_STROKE, y)) for x in xs), 2, f"row {y}")

        with self.subTest("the floor fills rows 187 to 199 with olive"):
            for y in range(187, 200):
                self.assertEqual(columns_in_row(drawing, y, OLIVE, range(200)), list(range(200)), f"row {y}")
            self.assertEqual(columns_in_row(drawing, 186, OLIVE, range(200)), [])

        with self.subTest("the screen shows what the file holds"):
            self.assertTrue(shows_drawing(p.drawing_on_screen(), drawing))


class OpenUndoHelpAndExit(RealWindowTest):
    def test_open_undo_base_help_and_back(self):
        # A drawing saved earlier: the supine base picture under a name of its own.
        shutil.copy(os.path.join(data_path(), "supino.bmp"), self.folder.file("Dibujos", "tendido.bmp"))
        p = self.start_shown()
        self.assertStatus(p, texts.INICIANDO)

        p.set_name("tendido")
        p.click("Button2")
        self.assertStatus(p, texts.ABIERTO_PREFIX + "tendido")
        opened = pixels_of(self.folder.file("Dibujos", "tendido.bmp"))
        self.assertTrue(wait_for(lambda: shows_drawing(p.drawing_on_screen(), opened)),
                        "the opened drawing is not on the screen")

        # The stroke's click keeps the drawing as it was before it in the undo snapshot.
        p.stroke((20, 20), (20, 120))
        self.assertStatus(p, texts.PINTADO)
        self.assertFalse(shows_drawing(p.drawing_on_screen(), opened))
        p.click("Button4")
        self.assertStatus(p, texts.DESHECHO)
        self.assertEqual(pixels_of(self.folder.file("bases", "Temp.bmp")).tobytes(), opened.tobytes())
        self.assertTrue(wait_for(lambda: shows_drawing(p.drawing_on_screen(), opened)),
                        "undo did not bring back the drawing before the stroke")

        p.click("Button3")
        self.assertStatus(p, texts.BORRADO)
        p.click("RadioButton3")
        self.assertStatus(p, texts.BASE_SUPINO)
        self.assertTrue(wait_for(lambda: shows_drawing(p.drawing_on_screen(), opened)))

        p.click("Button5")
        help_window = self.x.wait_window(texts.HELP_CAPTION_RE)
        self.assertIsNotNone(help_window, "the help window never appeared")
        self.assertEqual(self.x.name_of(help_window), texts.HELP_CAPTION)
        self.assertTrue(wait_for(lambda: not p.main_window_shown()), "the main window stayed on the screen")

        hx, hy, _, _ = self.x.geometry(help_window)
        bx, by = controls.centre(controls.HELP["Button1"])
        self.x.click(hx + bx, hy + by)
        self.assertIsNotNone(p.wait_main_window(), "Volver did not bring the main window back")
        self.assertTrue(wait_for(lambda: not self.x.windows(texts.HELP_CAPTION_RE)))
        self.assertStatus(p, texts.INICIANDO)

        # The drawing survives the trip to the help window.
        self.assertTrue(shows_drawing(p.drawing_on_screen(), opened))

    def test_opening_a_name_with_no_drawing_tells_the_user_and_keeps_the_drawing(self):
        p = self.start_shown()
        p.stroke((30, 30), (90, 40))
        self.assertStatus(p, texts.PINTADO)
        before = p.drawing_on_screen()
        p.set_name("no existe")
        p.click("Button2")
        self.assertTrue(p.dismiss_box(), "no message box for a name with no drawing")
        self.assertStatus(p, texts.PINTADO)
        self.assertTrue(same_pixels(p.drawing_on_screen(), before))

    def test_every_way_out_ends_with_exit_code_zero(self):
        ways = {
            "Salir": lambda p: p.click("Button6"),
            "the close box": lambda p: self.x.close_window(p.window),
        }
        for way, leave in ways.items():
            with self.subTest(way):
                p = self.start_shown()
                self.assertStatus(p, texts.INICIANDO)
                leave(p)
                self.assertEqual(p.wait_exit(), 0, p.stderr())
                self.assertFalse(self.x.windows(texts.MAIN_CAPTION_RE, visible=False))


if __name__ == "__main__":
    main()
