#!/usr/bin/env python3
"""Makes the status panel's images: the panel, its lamps, the TCAS background
and the squawk digits, drawn here from shapes and a small bitmap font and
written as 8-bit RGB PNG files. The .png files are committed; run this again
only to change them (python3 alone, no other package)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Image:
    """Pixels with the origin at the bottom left, as the panel is laid out."""

    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width, self.height = width, height
        self.px = [[colour] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[self.height - 1 - y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, light, dark):
        """A one-pixel edge lit from the top left."""
        for x in range(x0, x1 + 1):
            self.set(x, y1, light)
            self.set(x, y0, dark)
        for y in range(y0, y1 + 1):
            self.set(x0, y, light)
            self.set(x1, y, dark)

    def disc(self, cx, cy, radius, centre, edge):
        """A lamp: bright in the middle, darker towards its edge."""
        for y in range(self.height):
            for x in range(self.width):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= radius:
                    t = (d / radius) ** 2
                    self.set(x, y, mix(centre, edge, t))

    def write(self, name):
        raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", header))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# 5 x 7 capitals for the panel's labels, top row first.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
}


def text(img, x, y, s, colour):
    """s with its bottom left corner at (x, y), one blank column between letters."""
    for i, ch in enumerate(s):
        rows = FONT[ch]
        for r, bits in enumerate(rows):
            for c, bit in enumerate(bits):
                if bit == "1":
                    img.set(x + i * 6 + c, y + 6 - r, colour)


def centred_text(img, cx, y, s, colour):
    text(img, cx - (len(s) * 6 - 1) // 2, y, s, colour)


BEZEL_TOP = (70, 73, 78)
BEZEL_BOTTOM = (46, 48, 52)
LIGHT_EDGE = (110, 114, 120)
DARK_EDGE = (24, 25, 28)
RECESS = (0, 0, 0)
LABEL = (200, 204, 210)
KEY = (92, 95, 100)


def key(img, x0, y0, x1, y1, label=None):
    img.rect(x0, y0, x1, y1, KEY)
    img.frame(x0, y0, x1, y1, LIGHT_EDGE, DARK_EDGE)
    if label:
        centred_text(img, (x0 + x1) // 2, (y0 + y1) // 2 - 3, label, LABEL)


def recess(img, x0, y0, x1, y1):
    img.rect(x0, y0, x1, y1, RECESS)
    img.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, DARK_EDGE, LIGHT_EDGE)


def panel():
    img = Image(670, 130)
    for y in range(130):
        img.rect(0, y, 669, y, mix(BEZEL_BOTTOM, BEZEL_TOP, y / 129))
    img.frame(0, 0, 669, 129, LIGHT_EDGE, DARK_EDGE)
    # The main window's text lies on this screen.
    img.rect(40, 4, 480, 125, (8, 10, 12))
    img.frame(39, 3, 481, 126, DARK_EDGE, LIGHT_EDGE)
    # Line-select keys beside the six rows of the host's 10-pixel font.
    for i in range(6):
        y1 = 130 - ((2 * i + 1) * 10 + 5)
        y0 = 130 - ((2 * i + 2) * 10 + 5)
        key(img, 7, y0, 33, y1)
        key(img, 487, y0, 513, y1)
    # The status area: lamps in black recesses, so their light adds up cleanly.
    recess(img, 526, 38, 559, 71)  # network
    centred_text(img, 543, 76, "NET", LABEL)
    recess(img, 566, 38, 599, 71)  # flight plan
    centred_text(img, 583, 76, "FPL", LABEL)
    recess(img, 536, 98, 546, 108)  # ident lamp
    text(img, 523, 100, "ID", LABEL)
    recess(img, 557, 89, 659, 116)  # squawk digits
    centred_text(img, 608, 120, "XPDR", LABEL)
    recess(img, 621, 10, 652, 41)  # transponder lamp, also its standby key
    centred_text(img, 637, 47, "STBY", LABEL)
    key(img, 629, 62, 648, 78, "ID")
    key(img, 522, 10, 556, 27, "CONN")
    key(img, 565, 7, 597, 29, "TCAS")
    img.write("zodor.png")


def lamp(name, size, centre, edge):
    img = Image(size, size)
    img.disc(size / 2, size / 2, size / 2 - 2, centre, edge)
    img.write(name)


def tcas_background():
    img = Image(200, 200, (4, 6, 8))
    img.frame(0, 0, 199, 199, (60, 64, 70), (60, 64, 70))
    # The range limit lies about 88 pixels out at every range; marks every 30 degrees.
    for step in range(720):
        a = math.radians(step / 2)
        img.set(int(round(100 + 88 * math.cos(a))), int(round(100 + 88 * math.sin(a))),
                (46, 50, 56))
    for deg in range(0, 360, 30):
        a = math.radians(deg)
        for r in range(84, 93):
            img.set(int(round(100 + r * math.cos(a))), int(round(100 + r * math.sin(a))),
                    (90, 96, 104))
    img.write("tcas.png")


# Seven segments: a top, b top right, c bottom right, d bottom, e bottom left,
# f top left, g middle.
SEGMENTS = {0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg", 5: "acdfg", 6: "acdefg",
            7: "abc"}


def digits():
    cell = 32
    img = Image(8 * cell, cell, (3, 3, 3))
    on = (255, 176, 40)
    for d in range(8):
        x0, w, t = d * cell + 8, 16, 3
        y0, h = 4, 24
        bars = {
            "a": (x0 + t, y0 + h - t, x0 + w - t, y0 + h - 1),
            "d": (x0 + t, y0, x0 + w - t, y0 + t - 1),
            "g": (x0 + t, y0 + h // 2 - 1, x0 + w - t, y0 + h // 2 + 1),
            "b": (x0 + w - t + 1, y0 + h // 2 + 1, x0 + w, y0 + h - t),
            "c": (x0 + w - t + 1, y0 + t, x0 + w, y0 + h // 2 - 1),
            "e": (x0, y0 + t, x0 + t - 1, y0 + h // 2 - 1),
            "f": (x0, y0 + h // 2 + 1, x0 + t - 1, y0 + h - t),
        }
        for s in SEGMENTS[d]:
            img.rect(*bars[s], on)
    img.write("transponder.png")


def main():
    panel()
    lamp("squawk_sby.png", 32, (120, 84, 20), (40, 26, 6))
    lamp("squawk_tx.png", 32, (90, 255, 110), (10, 110, 30))
    lamp("net_disc.png", 34, (130, 30, 24), (40, 8, 6))
    lamp("net_conn.png", 34, (90, 255, 120), (10, 110, 40))
    lamp("fpl_err.png", 34, (130, 30, 24), (40, 8, 6))
    lamp("fpl_sent.png", 34, (90, 255, 120), (10, 110, 40))
    lamp("squawk_id.png", 11, (255, 250, 200), (200, 170, 60))
    tcas_background()
    digits()


if __name__ == "__main__":
    main()
