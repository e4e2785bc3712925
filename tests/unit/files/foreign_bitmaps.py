#!/usr/bin/python3
"""Bitmap files written and read by two independent programs, PIL and ImageMagick, for the
cross-checks in ForeignToolsTest. Nothing here is kept: the test runs it in a fresh folder.

  foreign_bitmaps.py write FOLDER [CONVERT]
      Makes source pictures, writes them as bitmaps of every variant each program can write,
      and beside each FILE.bmp the program's own reading of it as FILE.ppm. Lists them in
      FOLDER/index.tsv (variant, bitmap, dump).
  foreign_bitmaps.py read FOLDER [CONVERT]
      For every FILE.bmp in FOLDER writes FILE.pil.ppm (PIL's reading) and FILE.im.ppm
      (ImageMagick's), leaving out a dump when the program refuses the file.

CONVERT is ImageMagick's convert; without it only PIL is used. Exits with 77 when PIL is
missing, so that the test can say why it skips.
"""
import os
import subprocess
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(77)


def photo(width, height):
    """A picture with many colours and no symmetry, so that a row or channel swap shows."""
    im = Image.new("RGB", (width, height))
    px = im.load()
    for y in range(height):
        for x in range(width):
            px[x, y] = ((x * 255) // max(width - 1, 1), (y * 255) // max(height - 1, 1),
                        (x * 37 + y * 91) % 256)
    return im


def pil_variants(im):
    """The forms PIL writes: 1 and 8 bits with a table, 24 bits, and 32 bits without masks."""
    yield "pal1", im.convert("1", dither=Image.Dither.NONE)
    yield "pal8", im.convert("P", palette=Image.Palette.ADAPTIVE, colors=200)
    yield "grey8", im.convert("L")
    yield "rgb24", im
    yield "rgbx32", im.convert("RGBA")


# The forms ImageMagick writes: BMP3 is the 40-byte header, BMP the 124-byte one, BMP2 the
# 12-byte core header. 8-bit tables are run-length encoded unless told otherwise.
IM_VARIANTS = [
    ("pal1", ["-type", "Palette", "-colors", "2", "-compress", "None"], "BMP3"),
    ("pal4", ["-type", "Palette", "-colors", "12", "-compress", "None"], "BMP3"),
    ("pal8", ["-type", "Palette", "-colors", "200", "-compress", "None"], "BMP3"),
    ("rle8", ["-type", "Palette", "-colors", "200", "-compress", "RLE"], "BMP3"),
    ("rgb555", ["-define", "bmp:subtype=RGB555"], "BMP"),
    ("rgb565", ["-define", "bmp:subtype=RGB565"], "BMP"),
    ("rgb24", [], "BMP3"),
    ("rgb24v5", [], "BMP"),
    ("bgra32bf", ["-alpha", "on"], "BMP"),
    ("core8", ["-type", "Palette", "-colors", "200"], "BMP2"),
    ("core4", ["-type", "Palette", "-colors", "12"], "BMP2"),
    ("core24", [], "BMP2"),
]


def im_dump(convert, bmp, ppm):
    """ImageMagick's reading of a bitmap, at 8 bits a channel whatever the file's depth."""
    result = subprocess.run([convert, bmp, "-depth", "8", ppm], capture_output=True)
    return result.returncode == 0 and os.path.exists(ppm)


def write(folder, convert):
    sources = {"photo23x17": photo(23, 17), "cien100x80": photo(100, 80)}
    for width in (1, 3, 5, 7):
        sources["ancho%dx3" % width] = photo(width, 3)
    index = []
    for name, im in sources.items():
        for variant, converted in pil_variants(im):
            base = os.path.join(folder, "pil-%s-%s" % (variant, name))
            converted.save(base + ".bmp", "BMP")
            Image.open(base + ".bmp").convert("RGB").save(base + ".ppm")
            index.append(("pil " + variant, base + ".bmp", base + ".ppm"))
        if not convert:
            continue
        source = os.path.join(folder, "source-%s.ppm" % name)
        im.save(source)
        for variant, options, form in IM_VARIANTS:
            base = os.path.join(folder, "im-%s-%s" % (variant, name))
            subprocess.run([convert, source] + options + ["%s:%s.bmp" % (form, base)], check=True)
            dumped = base + ".bmp"
            if "RLE" in options:
                # ImageMagick 6 encodes a row's padding bytes as runs past the row's end, and
                # reading its own file lets them run on into the next row. What the file
                # means is the same picture written uncompressed, with the same colours.
                dumped = base + "-uncompressed.bmp"
                plain = [o if o != "RLE" else "None" for o in options]
                subprocess.run([convert, source] + plain + ["%s:%s" % (form, dumped)], check=True)
            if im_dump(convert, dumped, base + ".ppm"):
                index.append(("im " + variant, base + ".bmp", base + ".ppm"))
    with open(os.path.join(folder, "index.tsv"), "w") as f:
        for row in index:
            f.write("\t".join(row) + "\n")


def read(folder, convert):
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith(".bmp"):
            continue
        bmp = os.path.join(folder, entry)
        base = bmp[:-4]
        try:
            Image.open(bmp).convert("RGB").save(base + ".pil.ppm")
        except Exception:  # PIL refuses the file: no dump, the test says so
            pass
        if convert:
            im_dump(convert, bmp, base + ".im.ppm")


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    convert = sys.argv[3] if len(sys.argv) > 3 else ""
    {"write": write, "read": read}[mode](folder, convert)


if __name__ == "__main__":
    main()
