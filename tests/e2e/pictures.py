"""Comparing what the screen shows with what a drawing file holds."""

from PIL import Image, ImageChops


def pixels_of(path):
    with Image.open(path) as picture:
        return picture.convert("RGB")


def same_pixels(a, b):
    return a.size == b.size and ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getbbox() is None


def shows_drawing(screen, drawing, scale=1):
    """Whether a screenshot of the drawing area shows the drawing, each drawing pixel as a
    scale x scale block. The frame's black bars cover the drawing's column 0 and row 0, so
    those are left out."""
    width, height = drawing.size
    seen = screen.crop((scale, scale, scale * width, scale * height))
    expected = drawing.crop((1, 1, width, height)).resize(seen.size, Image.NEAREST)
    return same_pixels(seen, expected)
