#!/usr/bin/python3
"""Writes the fuzzer's seed corpus: a small bitmap of every layout the reader knows under every
information header size it reads, built field by field, so that the fuzzer starts from every
road through the reader.

Usage: make_seed_corpus.py FOLDER
"""
import os
import struct
import sys

CORE = 12
# The usual header; an odd size no one defined; with the masks inside; with the alpha mask too;
# the other system's long header; the two with colour space data.
INFO_SIZES = (40, 44, 52, 56, 64, 108, 124)


def bitmap(width, height, bits, pixels, compression=0, palette=(), header_size=40,
           masks=(), colors_used=None):
    """A whole file: file header, information header, masks, colour table, pixel bytes. Masks
    go inside a header of 52 bytes or more, after a shorter one."""
    core = header_size == CORE
    entry = 3 if core else 4
    masks_inside = header_size >= 52
    extra = b"" if masks_inside else b"".join(struct.pack("<I", m) for m in masks)
    table = b"".join(struct.pack("<BBB", b, g, r) + (b"" if core else b"\0")
                     for (r, g, b) in palette)
    offset = 14 + header_size + len(extra) + len(table)
    if core:
        info = struct.pack("<IHHHH", CORE, width, height, 1, bits)
    else:
        used = len(palette) if colors_used is None else colors_used
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression,
                           len(pixels), 0, 0, used, 0)
        inside = b"".join(struct.pack("<I", m) for m in masks) if masks_inside else b""
        info += inside[:header_size - 40].ljust(header_size - 40, b"\0")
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


def layouts(header_size):
    """(name, keyword arguments of bitmap) for every layout that header can carry."""
    yield "pal1", dict(width=9, height=3, bits=1, palette=[(0, 0, 0), (255, 255, 255)],
                       pixels=rows(9, 3, lambda w: (w + 7) // 8, lambda x, y: 0xA5 ^ y))
    yield "pal4", dict(width=5, height=3, bits=4, palette=GREYS,
                       pixels=rows(5, 3, lambda w: (w + 1) // 2, lambda x, y: x * 0x12 + y))
    yield "pal8", dict(width=7, height=3, bits=8, palette=RAMP,
                       pixels=rows(7, 3, lambda w: w, lambda x, y: x * 40 + y))
    yield "rgb24", dict(width=5, height=3, bits=24,
                        pixels=rows(5, 3, lambda w: 3 * w, lambda x, y: x * 11 + y * 3))
    if header_size == CORE:
        return
    yield "pal4short", dict(width=3, height=2, bits=4, palette=GREYS[:3],
                            pixels=rows(3, 2, lambda w: (w + 1) // 2, lambda x, y: 0x5F))
    yield "pal8topdown", dict(width=3, height=-2, bits=8, palette=RAMP[:4],
                              pixels=rows(3, 2, lambda w: w, lambda x, y: x + y))
    yield "rgb16-555", dict(width=3, height=2, bits=16,
                            pixels=rows(3, 2, lambda w: 2 * w, lambda x, y: x * 37 + y))
    yield "rgb16-565", dict(width=3, height=2, bits=16, compression=3, masks=(0xF800, 0x07E0, 0x001F),
                            pixels=rows(3, 2, lambda w: 2 * w, lambda x, y: x * 91 + y))
    yield "rgb16-231", dict(width=2, height=2, bits=16, compression=3, masks=(0x30, 0x0E, 0x01, 0),
                            pixels=rows(2, 2, lambda w: 2 * w, lambda x, y: x * 5 + y))
    yield "rgb32", dict(width=3, height=2, bits=32,
                        pixels=rows(3, 2, lambda w: 4 * w, lambda x, y: x * 13 + y))
    yield "rgb32bf", dict(width=3, height=2, bits=32, compression=3,
                          masks=(0xFF000000, 0x00FF0000, 0x0000FF00),
                          pixels=rows(3, 2, lambda w: 4 * w, lambda x, y: x * 29 + y))
    yield "rgb32-101010", dict(width=2, height=2, bits=32, compression=3,
                               masks=(0x3FF00000, 0x000FFC00, 0x3FF),
                               pixels=rows(2, 2, lambda w: 4 * w, lambda x, y: x + 3 * y))
    # Run lengths: encoded runs, an absolute run with its padding, a delta, ends of line and
    # of bitmap.
    yield "rle8", dict(width=6, height=4, bits=8, compression=1, palette=RAMP[:6],
                       pixels=bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 1, 1, 2, 5, 0, 0,
                                     6, 3, 0, 0, 0, 1]))
    yield "rle4", dict(width=7, height=3, bits=4, compression=2, palette=GREYS,
                       pixels=bytes([4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 2, 1, 3, 0x66,
                                     0, 0, 0, 1]))
    # Taller than the fuzzing build's row index: decoded in the file's order.
    yield "rle8tall", dict(width=3, height=40, bits=8, compression=1, palette=RAMP[:3],
                           pixels=bytes([3, 1, 0, 0, 0, 2, 1, 5, 2, 2, 0, 0] + [1, 2, 0, 0] * 30
                                        + [0, 1]))


def seeds():
    for header_size in (CORE,) + INFO_SIZES:
        for name, fields in layouts(header_size):
            yield f"{name}-h{header_size}", bitmap(header_size=header_size, **fields)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
