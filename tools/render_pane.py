#!/usr/bin/env python3
"""Turns a tmux pane capture (tmux capture-pane -e -p) into a PNG.

usage: render_pane.py CAPTURE OUTPUT.png [--size COLSxROWS] [--cursor COL,ROW]
                      [--pixels] [--scale N] [--font FILE] [--font-size PX]

Text form (the default): every cell drawn with a monospaced font on its
background colour. Pixel form (--pixels): every cell becomes one pixel
wide and two tall, the upper half block's foreground on top and its
background below, so a window of half blocks comes out as the picture it
shows; each pixel is then enlarged --scale times.

Colours 0 to 15 are drawn as the PC shows them, 16 to 255 as xterm's
palette, so the picture looks the same whatever a terminal theme does.
Needs Python 3 with PIL (Debian: python3-pil) and, for the text form, a
monospaced TrueType font (default: DejaVu Sans Mono, fonts-dejavu-core).
"""

import argparse
import re
import sys

from PIL import Image, ImageDraw, ImageFont

DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

# ANSI colour numbers 0 to 15 in the PC's own shades (3 is brown).
BASE16 = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG = BASE16[7]
DEFAULT_BG = BASE16[0]

UPPER_HALF = "\u2580"
LOWER_HALF = "\u2584"
FULL_BLOCK = "\u2588"


def palette(index):
    if index < 16:
        return BASE16[index]
    if index >= 232:
        level = 8 + 10 * (index - 232)
        return (level, level, level)
    levels = (0, 95, 135, 175, 215, 255)
    cube = index - 16
    return (levels[cube // 36], levels[(cube // 6) % 6], levels[cube % 6])


class Pen:
    """The SGR state: colours and the attributes that change how a cell looks."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None  # None: the default colour
        self.bg = None
        self.bold = False
        self.reverse = False
        self.underline = False

    def apply(self, params):
        values = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(values):
            v = values[i]
            if v == 0:
                self.reset()
            elif v == 1:
                self.bold = True
            elif v == 22:
                self.bold = False
            elif v == 4:
                self.underline = True
            elif v == 24:
                self.underline = False
            elif v == 7:
                self.reverse = True
            elif v == 27:
                self.reverse = False
            elif 30 <= v <= 37:
                self.fg = palette(v - 30)
            elif 90 <= v <= 97:
                self.fg = palette(v - 90 + 8)
            elif 40 <= v <= 47:
                self.bg = palette(v - 40)
            elif 100 <= v <= 107:
                self.bg = palette(v - 100 + 8)
            elif v == 39:
                self.fg = None
            elif v == 49:
                self.bg = None
            elif v in (38, 48) and i + 1 < len(values):
                colour = None
                if values[i + 1] == 5 and i + 2 < len(values):
                    colour = palette(values[i + 2] & 255)
                    i += 2
                elif values[i + 1] == 2 and i + 4 < len(values):
                    colour = tuple(values[i + 2:i + 5])
                    i += 4
                if v == 38:
                    self.fg = colour
                else:
                    self.bg = colour
            i += 1

    def colours(self):
        fg = self.fg or DEFAULT_FG
        bg = self.bg or DEFAULT_BG
        # Bold brightens the eight base colours, as an 8-colour terminal shows them.
        if self.bold and fg in BASE16[:8] and self.fg is not None:
            fg = BASE16[BASE16.index(fg) + 8]
        return (bg, fg) if self.reverse else (fg, bg)


SEQUENCE = re.compile(r"\x1b\[([0-9;]*)([A-Za-z])|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b.")


def parse(text, cols, rows):
    """The grid of cells (char, fg, bg, underline), rows x cols."""
    blank = (" ", DEFAULT_FG, DEFAULT_BG, False)
    grid = [[blank] * cols for _ in range(rows)]
    pen = Pen()
    for r, line in enumerate(text.split("\n")[:rows]):
        c = 0
        pos = 0
        while pos < len(line):
            match = SEQUENCE.match(line, pos)
            if match:
                if match.group(2) == "m":
                    pen.apply(match.group(1))
                pos = match.end()
                continue
            ch = line[pos]
            pos += 1
            if ch == "\r" or ch < " ":
                continue
            if c < cols:
                fg, bg = pen.colours()
                grid[r][c] = (ch, fg, bg, pen.underline)
            c += 1
    return grid


def measure(text):
    """The capture's size in cells (columns counted without escapes)."""
    lines = text.rstrip("\n").split("\n")
    width = max((len(SEQUENCE.sub("", line)) for line in lines), default=0)
    return width, len(lines)


def render_pixels(grid, scale):
    rows, cols = len(grid), len(grid[0])
    image = Image.new("RGB", (cols, rows * 2))
    put = image.putpixel
    for r, row in enumerate(grid):
        for c, (ch, fg, bg, _) in enumerate(row):
            if ch == UPPER_HALF:
                top, bottom = fg, bg
            elif ch == LOWER_HALF:
                top, bottom = bg, fg
            elif ch == FULL_BLOCK:
                top = bottom = fg
            elif ch == " ":
                top = bottom = bg
            else:
                # Not a pixel cell: its foreground stands for it.
                top, bottom = fg, bg
            put((c, 2 * r), top)
            put((c, 2 * r + 1), bottom)
    if scale > 1:
        image = image.resize((cols * scale, rows * 2 * scale), Image.NEAREST)
    return image


# Block elements drawn as rectangles (fractions of the cell: x0, y0, x1, y1),
# so they join up with their neighbours as they do in a terminal.
BLOCKS = {
    "\u2580": (0, 0, 1, 0.5), "\u2584": (0, 0.5, 1, 1), "\u2588": (0, 0, 1, 1),
    "\u258c": (0, 0, 0.5, 1), "\u2590": (0.5, 0, 1, 1),
}
SHADES = {"\u2591": 0.25, "\u2592": 0.5, "\u2593": 0.75}


def mix(a, b, amount):
    return tuple(round(x * amount + y * (1 - amount)) for x, y in zip(a, b))


def render_text(grid, font_file, font_size, cursor):
    font = ImageFont.truetype(font_file, font_size)
    ascent, descent = font.getmetrics()
    cell_w = round(font.getlength("M"))
    cell_h = ascent + descent
    rows, cols = len(grid), len(grid[0])
    image = Image.new("RGB", (cols * cell_w, rows * cell_h), DEFAULT_BG)
    draw = ImageDraw.Draw(image)
    for r, row in enumerate(grid):
        for c, (ch, fg, bg, underline) in enumerate(row):
            x, y = c * cell_w, r * cell_h
            draw.rectangle([x, y, x + cell_w - 1, y + cell_h - 1], fill=bg)
            if ch in BLOCKS:
                x0, y0, x1, y1 = BLOCKS[ch]
                draw.rectangle([x + round(x0 * cell_w), y + round(y0 * cell_h),
                                x + round(x1 * cell_w) - 1, y + round(y1 * cell_h) - 1], fill=fg)
            elif ch in SHADES:
                draw.rectangle([x, y, x + cell_w - 1, y + cell_h - 1], fill=mix(fg, bg, SHADES[ch]))
            elif ch != " ":
                draw.text((x, y), ch, font=font, fill=fg)
            if underline:
                draw.line([x, y + cell_h - 2, x + cell_w - 1, y + cell_h - 2], fill=fg)
    if cursor is not None:
        c, r = cursor
        if 0 <= r < rows and 0 <= c < cols:
            fg = grid[r][c][1]
            x, y = c * cell_w, r * cell_h
            draw.rectangle([x, y + cell_h - 3, x + cell_w - 1, y + cell_h - 1], fill=fg)
    return image


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("capture", help="output of tmux capture-pane -e -p ('-': standard input)")
    parser.add_argument("output", help="the PNG to write")
    parser.add_argument("--size", help="COLSxROWS of the pane (default: as far as the capture goes)")
    parser.add_argument("--cursor", help="COL,ROW of the cursor, 0-based as tmux tells them")
    parser.add_argument("--pixels", action="store_true", help="one pixel per half block")
    parser.add_argument("--scale", type=int, default=1, help="pixel form: enlarge N times")
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--font-size", type=int, default=16)
    args = parser.parse_args(argv)

    if args.capture == "-":
        text = sys.stdin.buffer.read().decode("utf-8", "replace")
    else:
        with open(args.capture, "rb") as f:
            text = f.read().decode("utf-8", "replace")
    if args.size:
        cols, rows = (int(n) for n in args.size.lower().split("x"))
    else:
        cols, rows = measure(text)
    if cols <= 0 or rows <= 0:
        parser.error("the capture is empty; give --size")
    grid = parse(text, cols, rows)
    if args.pixels:
        image = render_pixels(grid, args.scale)
    else:
        cursor = tuple(int(n) for n in args.cursor.split(",")) if args.cursor else None
        image = render_text(grid, args.font, args.font_size, cursor)
    image.save(args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
