"""Where the controls a person clicks lie on the windows, in window (logical) pixels.

Each rectangle is (x, y, width, height) from the window's top-left corner; controls inside
panels are given with their panels' offsets already added, as a person sees them.
"""

# The drawing area's top-left corner: drawing pixel (0, 0).
DRAWING = (16, 48, 200, 200)

_EDIT_PANEL = (8, 272)                # Panel2
_LINE_TYPES = (8 + 216, 272 + 8)      # Panel4, inside Panel2
_COLOURS = (8 + 8, 272 + 48)          # Panel5, inside Panel2
_GROUNDS = (8 + 328, 272 + 8)         # Panel6, inside Panel2
_HELP_EXIT = (456, 384)               # Panel3


def _inside(panel, x, y, width, height):
    return (panel[0] + x, panel[1] + y, width, height)


MAIN = {
    "Image1": DRAWING,
    "RadioButton1": (248, 64, 193, 17),
    "RadioButton2": (248, 88, 193, 17),
    "RadioButton3": (248, 112, 185, 17),
    "RadioButton4": (248, 136, 113, 17),
    "RadioButton8": (248, 160, 193, 17),
    "RadioButton9": (248, 184, 177, 17),
    "RadioButton5": (472, 64, 113, 17),
    "RadioButton6": (472, 88, 113, 17),
    "RadioButton7": (472, 112, 113, 17),
    "RadioButton10": (472, 200, 113, 17),
    "Button1": (472, 288, 65, 25),
    "Button2": (544, 288, 65, 25),
    "Edit1": (480, 336, 121, 21),
    "Edit2": (240, 232, 385, 21),
    "Button3": _inside(_EDIT_PANEL, 6, 17, 67, 25),
    "Button4": _inside(_EDIT_PANEL, 76, 17, 133, 25),
    "Image2": _inside(_LINE_TYPES, 8, 32, 73, 17),
    "Image3": _inside(_LINE_TYPES, 8, 48, 73, 17),
    "Image4": _inside(_LINE_TYPES, 8, 64, 73, 17),
    "Image5": _inside(_LINE_TYPES, 8, 80, 73, 25),
    "Image6": _inside(_LINE_TYPES, 8, 104, 73, 25),
    "Image7": _inside(_LINE_TYPES, 8, 128, 73, 25),
    "Labelnegro": _inside(_COLOURS, 8, 24, 47, 20),
    "Labelrojo": _inside(_COLOURS, 16, 96, 33, 20),
    "Labelazul": _inside(_COLOURS, 40, 56, 31, 20),
    "Labelverde": _inside(_COLOURS, 96, 41, 43, 20),
    "Labelamarillo": _inside(_COLOURS, 128, 97, 56, 20),
    "BitBtn1": _inside(_GROUNDS, 5, 48, 97, 25),
    "BitBtn2": _inside(_GROUNDS, 5, 8, 97, 25),
    "BitBtn3": _inside(_GROUNDS, 5, 88, 97, 25),
    "BitBtn6": _inside(_GROUNDS, 5, 128, 97, 25),
    "Button5": _inside(_HELP_EXIT, 8, 24, 65, 25),
    "Button6": _inside(_HELP_EXIT, 80, 24, 65, 25),
}

HELP = {
    "Button1": (496, 400, 75, 25),
}

MAIN_SIZE = (632, 453)


def centre(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2
