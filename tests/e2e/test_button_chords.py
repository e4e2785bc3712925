"""Two mouse buttons held at once, as real X input: a left click goes to the control under the
pointer, the drawing area holds the mouse only for a left press on it, and right and middle
presses and releases count where they happen."""

import os

import controls
import texts
from e2e_case import RealWindowTest, main
from pictures import pixels_of, same_pixels

MIDDLE, RIGHT = 2, 3
BLACK, WHITE, SKY_BLUE = (0, 0, 0), (255, 255, 255), (166, 202, 240)

# The empty part of "Posiciones base" below its options, in window pixels: drawing pixel
# (284, 164) if the drawing went on to the right.
FRAME_EMPTY = (16 + 284, 48 + 164)
HEAD_AT = (120, 20)
STROKE = ((20, 100), (100, 120))


def drawn(picture, colour):
    """The drawing pixels of a colour, leaving out column 0 and row 0 under the frame bars."""
    width, height = picture.size
    return {(x, y) for x in range(1, width) for y in range(1, height) if picture.getpixel((x, y)) == colour}


def has_head_at(black, corner):
    """Whether the black pixels hold a stamp's left edge, halfway down its box from the corner."""
    x, y = corner
    return any((x, row) in black for row in range(y + 10, y + 16))


class HeldButtons(RealWindowTest):
    def snapshot(self):
        return self.folder.file("bases", "Temp.bmp")

    def assertStroke(self, picture, stroke):
        """Every column of the segment has its pixel on the line, and nothing else is black."""
        (x1, y1), (x2, y2) = stroke
        black = drawn(picture, BLACK)
        for x in range(x1, x2):
            ideal = y1 + (y2 - y1) * (x - x1) / (x2 - x1)
            self.assertTrue(any(abs(y - ideal) <= 1 for (bx, y) in black if bx == x), f"column {x}")
        stray = {(x, y) for (x, y) in black if not (x1 <= x < x2 and min(y1, y2) - 1 <= y <= max(y1, y2) + 1)}
        self.assertEqual(stray, set())

    def test_a_left_click_off_the_area_while_the_right_is_held_on_it_reaches_nothing(self):
        p = self.start_shown()
        self.assertStatus(p, texts.INICIANDO)
        self.x.press(*p.on_drawing(*HEAD_AT), button=RIGHT)
        self.x.click(*p.at(*FRAME_EMPTY))
        self.x.release(*p.at(*FRAME_EMPTY), button=RIGHT)
        # Neither the left click nor the right release off the area says anything.
        self.assertStatus(p, texts.INICIANDO)
        stamped = p.drawing_on_screen()
        self.assertTrue(has_head_at(drawn(stamped, BLACK), HEAD_AT), "no head where the right press was")

        # The stamp cleared Trazando and no left press on the area set it again: a middle
        # click over the area paints nothing and only reports.
        self.x.click(*p.on_drawing(150, 150), button=MIDDLE)
        self.assertStatus(p, texts.PINTADO)
        self.assertTrue(same_pixels(p.drawing_on_screen(), stamped), "the middle click painted a segment")
        self.assertFalse(os.path.exists(self.snapshot()), "a click on the drawing area took a snapshot")

    def test_a_button_clicked_while_the_right_or_middle_is_held_on_the_area_fires(self):
        for name, button in (("right", RIGHT), ("middle", MIDDLE)):
            with self.subTest(name):
                p = self.start_shown()
                self.assertStatus(p, texts.INICIANDO)
                self.x.press(*p.on_drawing(*HEAD_AT), button=button)
                natacion = p.at(*controls.centre(controls.MAIN["BitBtn1"]))
                self.x.click(*natacion)
                self.x.release(*natacion, button=button)
                self.assertStatus(p, texts.AGUA)
                screen = p.drawing_on_screen()
                water = {(x, y) for x in range(1, 200) for y in range(130, 200)}
                self.assertEqual(drawn(screen, SKY_BLUE), water)
                head = {(x, y) for (x, y) in drawn(screen, BLACK) if y < 130}
                if button == RIGHT:
                    self.assertTrue(has_head_at(head, HEAD_AT), "no head where the right press was")
                else:
                    self.assertEqual(head, set(), "a middle press stamps nothing")
                self.quit(p)

    def test_a_left_stroke_on_the_area_while_the_right_is_held_from_elsewhere_is_painted(self):
        p = self.start_shown()
        self.assertStatus(p, texts.INICIANDO)
        self.x.press(*p.at(*FRAME_EMPTY), button=RIGHT)
        self.x.move(*p.on_drawing(60, 60))
        p.stroke(*STROKE)
        self.x.release(*p.at(*FRAME_EMPTY), button=RIGHT)
        # The right release off the area says nothing: the status is the stroke's.
        self.assertStatus(p, texts.PINTADO)
        self.assertStroke(p.drawing_on_screen(), STROKE)
        # The stroke's click kept the blank drawing from before the segment.
        self.assertEqual(pixels_of(self.snapshot()).getcolors(), [(200 * 200, WHITE)])

    def test_a_right_click_off_the_area_while_the_left_is_held_on_it_leaves_the_stroke_whole(self):
        p = self.start_shown()
        self.assertStatus(p, texts.INICIANDO)
        (x1, y1), (x2, y2) = STROKE
        self.x.press(*p.on_drawing(x1, y1))
        self.x.click(*p.at(*FRAME_EMPTY), button=RIGHT)
        self.x.release(*p.on_drawing(x2, y2))
        self.assertStatus(p, texts.PINTADO)
        self.assertStroke(p.drawing_on_screen(), STROKE)
        self.assertTrue(os.path.exists(self.snapshot()), "the stroke took no snapshot")


if __name__ == "__main__":
    main()
