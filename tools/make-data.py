#!/usr/bin/python3
"""Makes the installed data and the pictures compiled into the program.

Run from anywhere, with Debian's interpreter (it has PIL):

    /usr/bin/python3 tools/make-data.py            # rewrite data/bases and src/resources
    /usr/bin/python3 tools/make-data.py --check    # verify the committed files, change nothing

The outputs are committed, so building the program needs neither this script nor PIL. Every
run writes the same bytes: the sounds use a seeded generator and no file carries a date.

What it writes:
  data/bases/*.bmp        the six stick-figure base pictures and the blank page, 200 x 200,
                          24 bits per pixel, pure black on pure white
  data/bases/CLICK.WAV    the soft click of a button
  data/bases/c.WAV        the pencil stroke heard while drawing
  src/resources/*.gif     the six line-type swatches, 20 x 10 with a transparent background
  src/resources/ayuda.jpg the picture beside the help text, 141 x 331
  src/resources/icon*.png the program icon at 32, 48, 128 and 256 pixels
  src/resources/resources.qrc

--check regenerates everything into a temporary folder and compares it byte for byte with the
committed files, then inspects the committed files themselves (sizes, headers, colours,
durations, transparency). It prints one line per problem and exits with status 1 if any.
"""

import io
import math
import os
import random
import struct
import sys
import tempfile
import wave

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

BASE_SIZE = 200
# The window's frame covers column 0 and row 0; floors are painted over the bottom 13 rows.
FLOOR_ROWS = 13
LOWEST_FIGURE_ROW = BASE_SIZE - FLOOR_ROWS - 1  # 186

SAMPLE_RATE = 44100
CLICK_LIMIT_MS = 80
STROKE_LIMIT_MS = 200

SWATCH_SIZE = (20, 10)
HELP_SIZE = (141, 331)
ICON_SIZES = (32, 48, 128, 256)

# Each swatch is a palette picture: index 0 is the transparent background. Its colour is the
# grey of a button face, so that a viewer that ignores transparency still shows the white line.
SWATCH_BACKGROUND = (192, 192, 192)
SWATCH_BLACK = (0, 0, 0)
SWATCH_WHITE = (255, 255, 255)

# The qrc aliases are the names the program's code asks for.
RESOURCE_ALIASES = [
    ("swatches/normal.gif", "linea_normal.gif"),
    ("swatches/gorda.gif", "linea_gorda.gif"),
    ("swatches/gordisima.gif", "linea_gordisima.gif"),
    ("swatches/punteada.gif", "linea_punteada.gif"),
    ("swatches/puntos.gif", "linea_puntos.gif"),
    ("swatches/blanca.gif", "linea_blanca.gif"),
    ("help/ayuda.jpg", "ayuda.jpg"),
    ("icon/icon32.png", "icon32.png"),
]


def bmp_bytes(image):
    """Encodes an RGB picture as a bottom-up, uncompressed 24-bit bitmap with the 40-byte header.

    The header is written field by field, rather than by PIL, so that its form is certain.
    """
    width, height = image.size
    row_size = (width * 3 + 3) // 4 * 4
    padding = b"\0" * (row_size - width * 3)
    pixels = image.convert("RGB").tobytes()
    rows = []
    for y in range(height - 1, -1, -1):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        # The file stores each pixel as blue, green, red.
        bgr = bytearray(len(row))
        bgr[0::3] = row[2::3]
        bgr[1::3] = row[1::3]
        bgr[2::3] = row[0::3]
        rows.append(bytes(bgr) + padding)
    data = b"".join(rows)
    offset = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data),
                              2835, 2835, 0, 0)
    return file_header + info_header + data


def parse_bmp(data):
    """Reads back what bmp_bytes writes; returns (width, height, rgb rows top-down) or raises."""
    if len(data) < 54 or data[:2] != b"BM":
        raise ValueError("not a bitmap")
    _, file_size, _, _, offset = struct.unpack("<2sIHHI", data[:14])
    (header_size, width, height, planes, bits, compression, image_size,
     _, _, used, _) = struct.unpack("<IiiHHIIiiII", data[14:54])
    problems = []
    if header_size != 40:
        problems.append("header size %d" % header_size)
    if bits != 24 or planes != 1 or compression != 0 or used != 0:
        problems.append("not uncompressed 24-bit")
    if height <= 0:
        problems.append("not bottom-up")
    row_size = (width * 3 + 3) // 4 * 4
    if offset != 54 or image_size != row_size * abs(height) or file_size != len(data) \
            or len(data) != 54 + image_size:
        problems.append("size fields do not match the file")
    if problems:
        raise ValueError(", ".join(problems))
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * row_size
        rows.append(data[start:start + width * 3])
    return width, height, rows


# On a one-bit canvas 0 is black and 1 is white.
BLACK = 0
WHITE = 1


class Figure:
    """Draws a stick figure on a one-bit canvas, which cannot produce grey."""

    LIMB = 3
    HEAD_LINE = 2
    HEAD_RADIUS = 12  # 25 pixels across

    def __init__(self):
        self.image = Image.new("1", (BASE_SIZE, BASE_SIZE), WHITE)
        self.draw = ImageDraw.Draw(self.image)

    def limb(self, *points):
        """A chain of straight segments; each joint gets a dot so the thick lines meet cleanly."""
        for a, b in zip(points, points[1:]):
            self.draw.line([a, b], fill=BLACK, width=self.LIMB)
        for x, y in points:
            self.draw.rectangle([x - 1, y - 1, x + 1, y + 1], fill=BLACK)

    def nose(self, *corners):
        self.draw.polygon(list(corners), fill=BLACK, outline=BLACK)

    def head(self, cx, cy):
        r = self.HEAD_RADIUS
        self.draw.ellipse([cx - r, cy - r, cx + r, cy + r], outline=BLACK, width=self.HEAD_LINE)


def base_frontal():
    # Standing, seen from the front: arms hang a little away from the body, feet apart.
    f = Figure()
    f.head(100, 34)
    f.limb((100, 47), (100, 110))           # neck and trunk
    f.limb((84, 58), (116, 58))             # shoulders
    f.limb((90, 110), (110, 110))           # hips
    f.limb((84, 58), (75, 112))             # arms
    f.limb((116, 58), (125, 112))
    f.limb((90, 110), (79, 180), (72, 180))  # legs ending in feet turned out
    f.limb((110, 110), (121, 180), (128, 180))
    return f.image


def base_lateral():
    # Standing, seen from the side and facing right: the nose and the foot point the way it faces.
    f = Figure()
    f.head(100, 34)
    f.nose((111, 31), (117, 36), (111, 38))
    f.limb((100, 47), (100, 110))           # neck and trunk
    f.limb((100, 58), (107, 84), (109, 108))  # arm hanging just in front of the thigh
    f.limb((100, 110), (101, 180))          # legs together, one hides the other
    f.limb((96, 180), (114, 180))           # foot, heel behind the ankle
    return f.image


def base_supino():
    # Lying on the back, head to the left: the nose and the toes point up at the ceiling.
    f = Figure()
    y = 183
    f.head(30, 172)
    f.nose((27, 160), (31, 154), (34, 160))
    f.limb((42, 177), (50, y))              # neck
    f.limb((50, y), (108, y), (174, y))     # trunk and legs
    f.limb((174, y), (174, 168))            # feet, toes up
    f.limb((50, y), (97, y - 6))            # near arm resting beside the body
    return f.image


def base_prono():
    # Lying face down, head to the left: the nose points at the floor and the toes dig into it,
    # so the heels face up.
    f = Figure()
    y = 179
    f.head(30, 169)
    f.nose((27, 181), (31, 186), (34, 181))
    f.limb((42, 174), (50, y))              # neck
    f.limb((50, y), (108, y), (172, y))     # trunk and legs
    f.limb((172, y), (172, 185))            # feet, toes on the floor
    f.limb((50, y), (97, y - 6))            # near arm resting beside the body
    return f.image


def base_equifrontal():
    # Handstand seen from the front: hands flat on the floor, head hanging between the arms,
    # legs up and a little apart.
    f = Figure()
    f.limb((68, 184), (80, 184))            # hands
    f.limb((120, 184), (132, 184))
    f.limb((74, 184), (86, 132))            # arms
    f.limb((126, 184), (114, 132))
    f.limb((86, 132), (114, 132))           # shoulders
    f.head(100, 148)
    f.limb((100, 136), (100, 80))           # neck and trunk
    f.limb((90, 80), (110, 80))             # hips
    f.limb((90, 80), (84, 16), (77, 16))    # legs ending in feet turned out
    f.limb((110, 80), (116, 16), (123, 16))
    return f.image


def base_equilateral():
    # Handstand seen from the side, facing right as the standing side view does: fingers point
    # forward, the head is just in front of the arms and the feet point forward too.
    f = Figure()
    f.limb((95, 184), (110, 184))           # hand
    f.limb((100, 184), (100, 132))          # arm
    f.head(116, 147)
    f.nose((121, 158), (126, 164), (127, 156))  # looking at the floor
    f.limb((100, 132), (107, 138))          # neck
    f.limb((100, 132), (100, 80))           # trunk
    f.limb((100, 80), (100, 16), (111, 16))  # legs together ending in the feet
    return f.image


def base_blank():
    return Image.new("1", (BASE_SIZE, BASE_SIZE), WHITE)

BASES = [
    ("frontal1.bmp", base_frontal),
    ("lateral.bmp", base_lateral),
    ("supino.bmp", base_supino),
    ("prono.bmp", base_prono),
    ("equifrontal.bmp", base_equifrontal),
    ("equilateral.bmp", base_equilateral),
    ("blanco.bmp", base_blank),
]


def wav_bytes(samples):
    """Writes float samples in [-1, 1] as 16-bit mono PCM."""
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples))
    return buffer.getvalue()


def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples)
    gain = 10 ** (peak_db / 20) / peak
    return [s * gain for s in samples]


def biquad_band_pass(samples, centre, q):
    """A constant-peak band-pass filter (the usual audio cookbook biquad)."""
    w = 2 * math.pi * centre / SAMPLE_RATE
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def sound_click():
    # A 2 kHz tone that dies away within a few milliseconds, with a touch of filtered noise
    # for the tick of a key; the first half millisecond rises so the start is not a hard edge.
    rng = random.Random(20)
    n = SAMPLE_RATE * 25 // 1000
    noise = biquad_band_pass([rng.uniform(-1, 1) for _ in range(n)], 3000, 1.2)
    samples = []
    for i in range(n):
        t = i / SAMPLE_RATE
        decay = math.exp(-t / 0.004)
        attack = min(1.0, t / 0.0005)
        tone = math.sin(2 * math.pi * 2000 * t)
        samples.append(attack * decay * (tone + 0.6 * noise[i]))
    # Fade the last two milliseconds to silence so the end does not click either.
    tail = SAMPLE_RATE * 2 // 1000
    for i in range(tail):
        samples[n - tail + i] *= 1 - (i + 1) / tail
    return normalise(samples, -12.0)


def sound_stroke():
    # Graphite on paper: noise through a band-pass around 3.5 kHz, roughened by a slower random
    # grain, with a soft attack and a longer decay.
    rng = random.Random(150)
    n = SAMPLE_RATE * 150 // 1000
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    band = biquad_band_pass(biquad_band_pass(noise, 3500, 0.9), 3500, 0.9)
    grain_step = SAMPLE_RATE // 400
    grain_points = [0.55 + 0.45 * rng.random() for _ in range(n // grain_step + 2)]
    samples = []
    attack_n = SAMPLE_RATE * 25 // 1000
    release_n = SAMPLE_RATE * 70 // 1000
    for i in range(n):
        k, frac = divmod(i, grain_step)
        grain = grain_points[k] + (grain_points[k + 1] - grain_points[k]) * frac / grain_step
        if i < attack_n:
            envelope = math.sin(0.5 * math.pi * i / attack_n) ** 2
        elif i >= n - release_n:
            envelope = math.cos(0.5 * math.pi * (i - (n - release_n)) / release_n) ** 2
        else:
            envelope = 1.0
        samples.append(band[i] * grain * envelope)
    return normalise(samples, -14.0)

SOUNDS = [
    ("CLICK.WAV", sound_click, CLICK_LIMIT_MS),
    ("c.WAV", sound_stroke, STROKE_LIMIT_MS),
]


def swatch(rows, pattern, colour_index):
    """A 20 x 10 palette picture: `rows` drawn where pattern(column) is true."""
    image = Image.new("P", SWATCH_SIZE, 0)
    palette = list(SWATCH_BACKGROUND + SWATCH_BLACK + SWATCH_WHITE + (0, 0, 0))
    image.putpalette(palette)
    for y in rows:
        for x in range(1, SWATCH_SIZE[0] - 1):
            if pattern(x - 1):
                image.putpixel((x, y), colour_index)
    return image


def gif_bytes(image):
    buffer = io.BytesIO()
    image.save(buffer, "GIF", transparency=0, background=0, optimize=False)
    return buffer.getvalue()


def solid(_):
    return True


def dashed(x):
    # Three on, two off: stretched about three and a half times, dashes become long strokes.
    return x % 5 < 3


def dotted(x):
    # One on, two off: each dot stretches to a square with a clear gap on both sides.
    return x % 3 == 0

SWATCHES = [
    ("linea_normal.gif", lambda: swatch([5], solid, 1)),
    ("linea_gorda.gif", lambda: swatch([4, 5], solid, 1)),
    ("linea_gordisima.gif", lambda: swatch([3, 4, 5, 6], solid, 1)),
    ("linea_punteada.gif", lambda: swatch([4, 5], dashed, 1)),
    ("linea_puntos.gif", lambda: swatch([4, 5], dotted, 1)),
    ("linea_blanca.gif", lambda: swatch([4, 5], solid, 2)),
]


def reduce(image, size):
    """The decorative pictures are drawn four or eight times larger and shrunk here, so that
    their edges are smooth. Transparent pictures are shrunk with premultiplied
    alpha so that their edges do not pick up the colour of the invisible background."""
    if image.mode == "RGBA":
        return image.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")
    return image.resize(size, Image.LANCZOS)


class Painter:
    """Draws in picture coordinates on a canvas `scale` times larger."""

    def __init__(self, image, scale):
        self.draw = ImageDraw.Draw(image)
        self.s = scale

    def p(self, point):
        return (point[0] * self.s, point[1] * self.s)

    def chain(self, points, width, colour):
        pts = [self.p(q) for q in points]
        w = max(1, int(round(width * self.s)))
        for a, b in zip(pts, pts[1:]):
            self.draw.line([a, b], fill=colour, width=w)
        r = w / 2
        for x, y in pts:
            self.draw.ellipse([x - r, y - r, x + r, y + r], fill=colour)

    def disc(self, centre, radius, fill, outline=None, width=0):
        x, y = self.p(centre)
        r = radius * self.s
        self.draw.ellipse([x - r, y - r, x + r, y + r], fill=fill, outline=outline,
                          width=max(0, int(round(width * self.s))))

    def rect(self, box, fill):
        x0, y0 = self.p(box[:2])
        x1, y1 = self.p(box[2:])
        self.draw.rectangle([x0, y0, x1 - 1, y1 - 1], fill=fill)

    def arc(self, centre, radius, start, end, width, colour):
        x, y = self.p(centre)
        r = radius * self.s
        self.draw.arc([x - r, y - r, x + r, y + r], start, end, fill=colour,
                      width=max(1, int(round(width * self.s))))


def stick(painter, head, joints, colour, width, head_radius):
    """A figure: a filled head and a list of limb chains in picture coordinates."""
    for chain in joints:
        painter.chain(chain, width, colour)
    painter.disc(head, head_radius, colour)


def ball(image, painter, centre, radius, fill, line, seam_width, outline_width):
    """A ball with the seams of a basketball, clipped to its disc, so that it reads as a ball
    rather than a face."""
    layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
    p = Painter(layer, painter.s)
    p.disc(centre, radius, fill)
    if seam_width:
        cx, cy = centre
        p.chain([(cx - radius, cy), (cx + radius, cy)], seam_width, line)
        p.chain([(cx, cy - radius), (cx, cy + radius)], seam_width, line)
        p.arc((cx - 1.45 * radius, cy), 1.1 * radius, -60, 60, seam_width, line)
        p.arc((cx + 1.45 * radius, cy), 1.1 * radius, 120, 240, seam_width, line)
    mask = Image.new("L", image.size, 0)
    Painter(mask, painter.s).disc(centre, radius, 255)
    clipped = Image.new("RGBA", image.size, (0, 0, 0, 0))
    clipped.paste(layer, (0, 0), mask)
    if outline_width:
        Painter(clipped, painter.s).disc(centre, radius, None, outline=line, width=outline_width)
    if image.mode == "RGBA":
        image.alpha_composite(clipped)
    else:
        image.paste(clipped, (0, 0), clipped)


def help_picture():
    # Three stacked scenes, each with its own floor: a star jump on grass, a runner chasing a
    # ball on the track, a handstand on a mat in the gym.
    scale = 4
    width, height = HELP_SIZE
    image = Image.new("RGB", (width * scale, height * scale), (250, 247, 238))
    p = Painter(image, scale)
    ink = (38, 52, 92)
    line = 3.2
    head_r = 6.5
    panel_h = height / 3
    floor_h = 16

    floors = [(142, 196, 110), (210, 132, 96), (214, 178, 128)]
    skies = [(226, 240, 250), (238, 244, 232), (250, 238, 222)]
    for i in range(3):
        top = i * panel_h
        p.rect((4, top + 4, width - 4, top + panel_h - 2), skies[i])
        p.rect((4, top + panel_h - 2 - floor_h, width - 4, top + panel_h - 2), floors[i])

    # Star jump, in the air above the grass, with its shadow and a small sun.
    top = 0
    floor_y = top + panel_h - 2 - floor_h
    p.disc((117, top + 22), 9, (250, 210, 90))
    p.draw.ellipse([p.p((57, floor_y + 3)), p.p((83, floor_y + 8))], fill=(112, 160, 86))
    hip = (70, top + 62)
    neck = (70, top + 36)
    shoulder = (70, top + 40)
    stick(p, (70, top + 27), [
        [neck, hip],
        [shoulder, (54, top + 26), (48, top + 14)],
        [shoulder, (86, top + 26), (92, top + 14)],
        [hip, (56, top + 86)],
        [hip, (84, top + 86)],
    ], ink, line, head_r)
    for dx in (-6, 0, 6):
        p.chain([(70 + dx, top + 91), (70 + dx, top + 95)], 1.4, (90, 120, 160))

    # Runner leaning forward, arms swinging, with a ball rolling ahead.
    top = panel_h
    floor_y = top + panel_h - 2 - floor_h
    hip = (58, floor_y - 36)
    neck = (66, floor_y - 62)
    stick(p, (70, floor_y - 71), [
        [neck, hip],
        [(65, floor_y - 58), (78, floor_y - 48), (88, floor_y - 56)],
        [(65, floor_y - 58), (52, floor_y - 50), (44, floor_y - 60)],
        [hip, (74, floor_y - 22), (70, floor_y - 2), (78, floor_y - 2)],
        [hip, (46, floor_y - 20), (32, floor_y - 26)],
    ], ink, line, head_r)
    for k, y in enumerate((floor_y - 54, floor_y - 44, floor_y - 34)):
        p.chain([(22 - 3 * k, y), (34 - 3 * k, y)], 1.4, (150, 150, 150))
    ball(image, p, (112, floor_y - 9), 9, (232, 92, 52), ink, 1.1, 1.4)

    # Handstand on a mat, seen from the front: the head hangs between the arms and the legs
    # open in a V.
    top = 2 * panel_h
    floor_y = top + panel_h - 2 - floor_h
    p.rect((36, floor_y - 4, 106, floor_y), (90, 132, 190))
    left, right = (63, floor_y - 30), (77, floor_y - 30)
    hip = (70, floor_y - 54)
    stick(p, (70, floor_y - 19), [
        [(46, floor_y - 5), (52, floor_y - 5), left, right, (88, floor_y - 5), (94, floor_y - 5)],
        [(70, floor_y - 30), hip],
        [hip, (57, floor_y - 82), (53, floor_y - 85)],
        [hip, (83, floor_y - 82), (87, floor_y - 85)],
    ], ink, line, head_r)
    return reduce(image, HELP_SIZE)


def jpeg_bytes(image):
    buffer = io.BytesIO()
    image.save(buffer, "JPEG", quality=85, optimize=True, subsampling="4:2:0")
    return buffer.getvalue()


def icon(size):
    """A figure kicking a ball. Each size is drawn from the same shapes with its own line
    widths: small icons get relatively thicker lines and fewer details so they stay readable."""
    scale = 8
    image = Image.new("RGBA", (size * scale, size * scale), (0, 0, 0, 0))
    p = Painter(image, scale * size)  # shapes are laid out on a unit square
    ink = (28, 56, 132, 255)
    ball_fill = (246, 132, 30, 255)
    ball_line = (120, 52, 10, 255)
    if size <= 32:
        line, head_r, seam, outline, shadow = 3.0 / size, 0.115, 0, 0, False
    elif size <= 48:
        line, head_r, seam, outline, shadow = 4.0 / size, 0.11, 0, 1.0 / size, False
    else:
        line, head_r, seam, outline, shadow = 0.075, 0.105, 0.022, 0.025, True

    if shadow:
        p.draw.ellipse([p.p((0.14, 0.90)), p.p((0.56, 0.97))], fill=(0, 0, 0, 48))
        p.draw.ellipse([p.p((0.64, 0.92)), p.p((0.94, 0.97))], fill=(0, 0, 0, 48))

    hip = (0.38, 0.58)
    neck = (0.42, 0.30)
    stick(p, (0.44, 0.155), [
        [neck, hip],
        [(0.42, 0.34), (0.24, 0.42), (0.14, 0.34)],
        [(0.42, 0.34), (0.60, 0.40), (0.70, 0.32)],
        [hip, (0.30, 0.75), (0.30, 0.93), (0.20, 0.93)],
        [hip, (0.55, 0.70), (0.64, 0.84)],
    ], ink, line, head_r)
    ball(image, p, (0.80, 0.80), 0.15, ball_fill, ball_line, seam, outline)
    return reduce(image, (size, size))


def png_bytes(image):
    buffer = io.BytesIO()
    image.save(buffer, "PNG", optimize=True)
    return buffer.getvalue()


def qrc_text():
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '    <qresource prefix="/">']
    for alias, name in RESOURCE_ALIASES:
        lines.append('        <file alias="%s">%s</file>' % (alias, name))
    lines += ['    </qresource>', '</RCC>', '']
    return "\n".join(lines).encode("ascii")


def outputs():
    """Every generated file as (path relative to the repository, bytes)."""
    files = []
    for name, make in BASES:
        files.append(("data/bases/" + name, bmp_bytes(make())))
    for name, make, _ in SOUNDS:
        files.append(("data/bases/" + name, wav_bytes(make())))
    for name, make in SWATCHES:
        files.append(("src/resources/" + name, gif_bytes(make())))
    files.append(("src/resources/ayuda.jpg", jpeg_bytes(help_picture())))
    for size in ICON_SIZES:
        files.append(("src/resources/icon%d.png" % size, png_bytes(icon(size))))
    files.append(("src/resources/resources.qrc", qrc_text()))
    return files


def write(root, files):
    for relative, data in files:
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


def check_base(name, data, problems):
    try:
        width, height, rows = parse_bmp(data)
    except ValueError as error:
        problems.append("%s: %s" % (name, error))
        return
    if (width, height) != (BASE_SIZE, BASE_SIZE):
        problems.append("%s: %d x %d, not %d x %d" % (name, width, height, BASE_SIZE, BASE_SIZE))
        return
    black = 0
    for y, row in enumerate(rows):
        for x in range(width):
            pixel = row[3 * x:3 * x + 3]
            if pixel == b"\0\0\0":
                black += 1
                if x == 0 or y == 0 or y > LOWEST_FIGURE_ROW:
                    problems.append("%s: figure at (%d, %d), under the frame or the floor"
                                    % (name, x, y))
                    return
            elif pixel != b"\xff\xff\xff":
                problems.append("%s: pixel (%d, %d) is neither black nor white" % (name, x, y))
                return
    if name == "blanco.bmp":
        if black:
            problems.append("blanco.bmp: not all white")
    elif black < 300:
        problems.append("%s: only %d black pixels, no figure" % (name, black))


def check_sound(name, data, limit_ms, problems):
    try:
        with wave.open(io.BytesIO(data), "rb") as sound:
            params = sound.getparams()
            frames = sound.readframes(params.nframes)
    except (wave.Error, EOFError) as error:
        problems.append("%s: %s" % (name, error))
        return
    if params.nchannels != 1 or params.sampwidth != 2 or params.comptype != "NONE" \
            or params.framerate not in (22050, 44100):
        problems.append("%s: not 16-bit mono PCM at 22050 or 44100 Hz" % name)
        return
    duration_ms = 1000.0 * params.nframes / params.framerate
    if not 0 < duration_ms < limit_ms:
        problems.append("%s: lasts %.1f ms, limit %d ms" % (name, duration_ms, limit_ms))
    samples = struct.unpack("<%dh" % params.nframes, frames)
    peak_db = 20 * math.log10(max(1, max(abs(s) for s in samples)) / 32767)
    if not -18 <= peak_db <= -9:
        problems.append("%s: peak %.1f dBFS, not soft" % (name, peak_db))


def check_swatch(name, data, problems):
    image = Image.open(io.BytesIO(data))
    if image.format != "GIF" or image.mode != "P" or image.size != SWATCH_SIZE:
        problems.append("%s: not a %d x %d palette GIF" % ((name,) + SWATCH_SIZE))
        return
    transparent = image.info.get("transparency")
    if transparent is None or image.info.get("background") != transparent:
        problems.append("%s: background index is not the transparent one" % name)
        return
    used = set(image.getdata())
    if transparent not in used or len(used) != 2:
        problems.append("%s: expected a transparent background and one line colour" % name)


def check_picture(name, data, size, mode, problems):
    image = Image.open(io.BytesIO(data))
    if image.size != size or image.mode != mode:
        problems.append("%s: %s %s, expected %s %s" % (name, image.size, image.mode, size, mode))
        return
    if mode == "RGBA":
        alpha = image.getchannel("A")
        if alpha.getpixel((0, 0)) != 0 or alpha.getextrema()[1] != 255:
            problems.append("%s: background not transparent or figure not opaque" % name)


def check(committed_root):
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        fresh = outputs()
        write(scratch, fresh)
        for relative, data in fresh:
            path = os.path.join(committed_root, relative)
            if not os.path.exists(path):
                problems.append("%s: missing" % relative)
                continue
            with open(path, "rb") as committed:
                if committed.read() != data:
                    problems.append("%s: differs from what the generator makes" % relative)

    def read(relative):
        path = os.path.join(committed_root, relative)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as source:
            return source.read()

    for name, _ in BASES:
        data = read("data/bases/" + name)
        if data is not None:
            check_base(name, data, problems)
    for name, _, limit in SOUNDS:
        data = read("data/bases/" + name)
        if data is not None:
            check_sound(name, data, limit, problems)
    for name, _ in SWATCHES:
        data = read("src/resources/" + name)
        if data is not None:
            check_swatch(name, data, problems)
    data = read("src/resources/ayuda.jpg")
    if data is not None:
        check_picture("ayuda.jpg", data, HELP_SIZE, "RGB", problems)
    for size in ICON_SIZES:
        name = "icon%d.png" % size
        data = read("src/resources/" + name)
        if data is not None:
            check_picture(name, data, (size, size), "RGBA", problems)

    for problem in problems:
        print("check-data: " + problem)
    if not problems:
        print("check-data: all %d files are as generated and well formed" % len(fresh))
    return 1 if problems else 0


def main(arguments):
    if arguments == ["--check"]:
        return check(ROOT)
    if arguments:
        print("\n\n".join(__doc__.strip().split("\n\n")[1:3]))
        return 2
    write(ROOT, outputs())
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
