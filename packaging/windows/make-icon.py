#!/usr/bin/python3
"""Packs the program's icon pictures (PNG files, each square) into one Windows icon file:
   make-icon.py OUT.ico IN.png...
Windows Vista and later read PNG pictures inside an icon file as they are, so the pictures
drawn for Debian serve Windows unchanged."""

import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("make-icon.py: not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    out, pictures = sys.argv[1], [open(p, "rb").read() for p in sys.argv[2:]]
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, bodies = b"", b""
    for data in pictures:
        width, height = png_size(data)
        if width != height or width > 256:
            raise SystemExit("make-icon.py: an icon picture is square and at most 256 pixels wide")
        # A width or height of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        bodies += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + bodies)


main()
