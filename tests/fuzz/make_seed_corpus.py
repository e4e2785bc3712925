#!/usr/bin/python3
"""Writes the fuzzer's seed corpus: one small bitmap of every variant the reader knows, built
field by field, so that the fuzzer starts from every road through the reader.

Usage: make_seed_corpus.py FOLDER
"""
import os
import struct
import sys


def bitmap(width, height, bits, pixels, compression=0, palette=(), header_size=40,
           masks=(), colors_used=None):
    """A whole file: file header, information header, masks, colour table, pixel bytes."""
    core = header_size == 12
    entry = 3 if core else 4
    after_header = len(masks) * 4 if header_size == 40 else 0
    table = b"".join(struct.pack("<BBB", b, g, r) + (b"" if core else b"\0")
                     for (r, g, b) in palette)
    offset = 14 + header_size + after_header + len(table)
    if core:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        used = len(palette) if colors_used is None else colors_used
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression,
                           len(pixels), 0, 0, used, 0)
        if header_size > 40:
            inside = b"".join(struct.pack("<I", m) for m in masks)
            info += inside[:header_size - 40].ljust(header_size - 40, b"\0")
    extra = b"".join(struct.pack("<I", m) for m in masks) if header_size == 40 else b""
    size = offset + len(pixels)
    return struct.pack("<2sIII", b"BM", size, 0, offset) + info + extra + table + pixels


def rows(width, height, bytes_per_row_of, fill):
    """Rows padded to 4 bytes, each from fill(x, y)."""
    out = bytearray()
    for y in range(height):
        row = bytes(fill(x, y) & 0xFF for x in range(bytes_per_row_of(width)))
        out += row + b"\0" * (-len(row) % 4)
    return bytes(out)


GREYS = [(i * 17, i * 17, 255 - i * 17) for i in range(16)]
RAMP = [(i, 255 - i, (i * 7) & 255) for i in range(256)]


def seeds():
    yield "pal1", bitmap(9, 3, 1, rows(9, 3, lambda w: (w + 7) // 8, lambda x, y: 0xA5 ^ y),
                         palette=[(0, 0, 0), (255, 255, 255)])
    yield "pal4", bitmap(5, 3, 4, rows(5, 3, lambda w: (w + 1) // 2, lambda x, y: x * 0x12 + y),
                         palette=GREYS)
    yield "pal4short", bitmap(3, 2, 4, rows(3, 2, lambda w: (w + 1) // 2, lambda x, y: 0x5F),
                              palette=GREYS[:3])
    yield "pal8", bitmap(7, 3, 8, rows(7, 3, lambda w: w, lambda x, y: x * 40 + y), palette=RAMP)
    yield "pal8topdown", bitmap(3, -2, 8, rows(3, 2, lambda w: w, lambda x, y: x + y), palette=RAMP[:4])
    yield "pal8core", bitmap(3, 2, 8, rows(3, 2, lambda w: w, lambda x, y: x), palette=RAMP[:3],
                             header_size=12)
    yield "pal8v5", bitmap(3, 2, 8, rows(3, 2, lambda w: w, lambda x, y: y), palette=RAMP[:2],
                           header_size=124)
    yield "rgb16-555", bitmap(3, 2, 16, rows(3, 2, lambda w: 2 * w, lambda x, y: x * 37 + y))
    yield "rgb16-565", bitmap(3, 2, 16, rows(3, 2, lambda w: 2 * w, lambda x, y: x * 91 + y),
                              compression=3, masks=(0xF800, 0x07E0, 0x001F))
    yield "rgb16-231-v4", bitmap(2, 2, 16, rows(2, 2, lambda w: 2 * w, lambda x, y: x * 5 + y),
                                 compression=3, masks=(0x30, 0x0E, 0x01, 0), header_size=108)
    yield "rgb24", bitmap(5, 3, 24, rows(5, 3, lambda w: 3 * w, lambda x, y: x * 11 + y * 3))
    yield "rgb24core", bitmap(3, 2, 24, rows(3, 2, lambda w: 3 * w, lambda x, y: x ^ y), header_size=12)
    yield "rgb32", bitmap(3, 2, 32, rows(3, 2, lambda w: 4 * w, lambda x, y: x * 13 + y))
    yield "rgb32bf", bitmap(3, 2, 32, rows(3, 2, lambda w: 4 * w, lambda x, y: x * 29 + y),
                            compression=3, masks=(0xFF000000, 0x00FF0000, 0x0000FF00))
    yield "rgb32-101010-h52", bitmap(2, 2, 32, rows(2, 2, lambda w: 4 * w, lambda x, y: x + 3 * y),
                                     compression=3, masks=(0x3FF00000, 0x000FFC00, 0x3FF),
                                     header_size=52)
    # Run lengths: encoded runs, an absolute run with its padding, a delta, ends of line and
    # of bitmap.
    yield "rle8", bitmap(6, 4, 8, bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 1, 1, 2, 5, 0, 0,
                                         6, 3, 0, 0, 0, 1]), compression=1, palette=RAMP[:6])
    yield "rle4", bitmap(7, 3, 4, bytes([4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 2, 1, 3, 0x66,
                                         0, 0, 0, 1]), compression=2, palette=GREYS)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
