#!/usr/bin/env python3
"""Writes X-Wemp's own small CSL package: two low-poly OBJ7 models (an
airliner and a light high-wing aircraft), their PNG textures, the light
sprite texture and the related-types list. Everything is drawn here from
simple shapes; run it again after changing it:
    python3 tools/csl-package/make_package.py resources
"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, pixel, alpha=False):
    """pixel(x, y) -> (r, g, b[, a]), y = 0 the top row."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y)[: 4 if alpha else 3])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


class Obj7:
    def __init__(self, texture):
        self.lines = ["I", "700", "OBJ", "", texture, ""]

    def lod(self, near, far):
        self.lines.append("ATTR_LOD %g %g" % (near, far))

    # The shapes below are built counter-clockwise seen from outside; OBJ7
    # faces turn the other way, so each one is written reversed.
    def tri(self, vs):
        self.lines.append("tri")
        self.lines += [self.v(v) for v in reversed(vs)]

    def quad(self, vs):
        self.lines.append("quad")
        self.lines += [self.v(v) for v in reversed(vs)]

    def strip(self, vs):
        self.lines.append("quad_strip %d" % len(vs))
        for i in range(0, len(vs), 2):
            self.lines.append(self.v(vs[i + 1]) + "    " + self.v(vs[i]))

    def fan(self, vs):
        self.lines.append("tri_fan %d" % len(vs))
        self.lines += [self.v(v) for v in [vs[0]] + list(reversed(vs[1:]))]

    def light(self, x, y, z, code):
        self.lines.append("light")
        self.lines.append("%g %g %g    %d %d %d" % (x, y, z, code, code, code))

    @staticmethod
    def v(v):
        return "%.3f %.3f %.3f    %.4f %.4f" % v

    def box(self, x0, x1, y0, y1, z0, z1, s, t):
        """Six quads; every face takes the texture point (s, t)."""
        c = [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
        for a, b, cc, d in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1),
                            (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
            self.quad([c[i] + (s, t) for i in (a, b, cc, d)])

    def save(self, path):
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(self.lines + ["end", ""]))


def tube(obj, z0, z1, radius, sides, s0, s1, nose, tail):
    """A fuselage along z (nose at z0 < z1), textured around its girth."""
    ring = [(radius * math.sin(2 * math.pi * i / sides), radius * math.cos(2 * math.pi * i / sides))
            for i in range(sides + 1)]
    vs = []
    for i, (x, y) in enumerate(ring):
        t = i / sides
        vs.append((x, y, z0, s0, t))
        vs.append((x, y, z1, s1, t))
    obj.strip(vs)
    obj.fan([(0, 0, z0 - nose, s0, 0.5)] + [(x, y, z0, s0, i / sides) for i, (x, y) in enumerate(ring)])
    obj.fan([(0, radius * 0.6, z1 + tail, s1, 0.9)] +
            [(x, y, z1, s1, i / sides) for i, (x, y) in enumerate(reversed(ring))])


def wing(obj, span, z_root, chord, sweep, y, s, t):
    for side in (-1, 1):
        tip = side * span
        obj.quad([(0, y, z_root, s, t), (tip, y, z_root + sweep, s + 0.2, t),
                  (tip, y, z_root + sweep + chord * 0.4, s + 0.2, t + 0.2),
                  (0, y, z_root + chord, s, t + 0.2)])


def airliner(path, texture):
    obj = Obj7(texture)
    for near, far, sides in ((0, 3000, 10), (3000, 40000, 6)):
        obj.lod(near, far)
        tube(obj, -17, 17, 2.0, sides, 0.0, 0.5, 4.0, 5.0)
        wing(obj, 17, -3, 7, 8, -0.8, 0.55, 0.05)
        wing(obj, 6, 17, 3.5, 3, 0.8, 0.55, 0.05)
        obj.quad([(0, 1.5, 15, 0.8, 0.3), (0, 9, 20.5, 0.8, 0.6), (0, 9, 22.5, 0.95, 0.6),
                  (0, 1.5, 21.5, 0.95, 0.3)])
        if sides > 6:
            for x in (-6.5, 6.5):
                obj.box(x - 0.9, x + 0.9, -2.6, -1.0, -6, -2, 0.7, 0.7)
        lights(obj, 17, -3 + 8 + 1, 2.1, 19.5, 22.5)
    obj.save(path)


def light_aircraft(path, texture):
    obj = Obj7(texture)
    obj.lod(0, 40000)
    obj.box(-0.6, 0.6, -0.7, 0.7, -3.5, 1.0, 0.25, 0.25)
    tube(obj, 1.0, 5.0, 0.5, 6, 0.0, 0.5, 0.0, 0.6)
    wing(obj, 5.5, -2.2, 1.6, 0, 0.8, 0.55, 0.05)
    wing(obj, 1.8, 4.8, 0.9, 0.3, 0.1, 0.55, 0.05)
    obj.quad([(0, 0.4, 4.6, 0.8, 0.3), (0, 1.8, 5.3, 0.8, 0.6), (0, 1.8, 6.0, 0.95, 0.6),
              (0, 0.4, 6.0, 0.95, 0.3)])
    lights(obj, 5.5, -1.4, 0.75, 5.4, 6.0)
    obj.save(path)


def lights(obj, span, z_wing, top, z_tail, z_tail_top):
    obj.light(-span, -0.8 if span > 10 else 0.8, z_wing, 11)  # red, left
    obj.light(span, -0.8 if span > 10 else 0.8, z_wing, 22)   # green, right
    obj.light(0, top, 0, 33)                                  # beacon
    obj.light(-span, -0.6 if span > 10 else 0.9, z_wing + 0.3, 44)
    obj.light(span, -0.6 if span > 10 else 0.9, z_wing + 0.3, 44)
    obj.light(0, -top * 0.6, -span * 0.5, 55)                 # landing light
    obj.light(0, 1.0, z_tail + 0.3, 9)                        # white tail light


def livery(body, stripe, tail):
    def pixel(x, y):
        s, t = x / 64.0, 1 - y / 64.0
        if s < 0.5:  # the girth of the fuselage: t 0.5 is its top
            if abs(t - 0.5) < 0.06:
                return stripe
            return body if abs(t - 0.5) < 0.32 else (120, 124, 132)
        if t > 0.3 and s > 0.75:
            return tail
        return (170, 174, 182)
    return pixel


def sprites(x, y):
    """Two glows: s 0-0.25 in the top half, a flare at s 0.25-0.5 below."""
    def glow(cx, cy, r):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
        return max(0.0, 1 - d) ** 1.5
    if x < 16 and y < 32:
        a = glow(8, 16, 8)
    elif 16 <= x < 32 and y >= 32:
        a = max(glow(24, 48, 8), glow(24, 48, 8) * 0)
    else:
        a = 0
    return (255, 255, 255, int(a * 255))


def main(out):
    csl = os.path.join(out, "CSL", "XW")
    os.makedirs(csl, exist_ok=True)
    airliner(os.path.join(csl, "airliner.obj"), "airliner")
    light_aircraft(os.path.join(csl, "light.obj"), "light")
    png(os.path.join(csl, "airliner.png"), 64, 64, livery((236, 238, 242), (30, 70, 170), (30, 70, 170)))
    png(os.path.join(csl, "airliner_xwa.png"), 64, 64, livery((240, 240, 236), (200, 40, 40), (200, 40, 40)))
    png(os.path.join(csl, "light.png"), 64, 64, livery((245, 245, 245), (20, 140, 60), (20, 140, 60)))
    with open(os.path.join(csl, "vud_aircraft.txt"), "w", newline="\n") as f:
        f.write("# X-Wemp's own models, made by tools/csl-package/make_package.py\n"
                "EXPORT_NAME XW\n\n"
                "OBJECT XW/airliner.obj\nICAO A320\n\n"
                "OBJECT XW/airliner.obj\nTEXTURE XW/airliner_xwa.png\nAIRLINE A320 XWA\n\n"
                "OBJECT XW/light.obj\nICAO C172\n")
    with open(os.path.join(out, "related.txt"), "w", newline="\n") as f:
        f.write("; Types drawn alike: one group a line.\n"
                "A318 A319 A320 A321 A19N A20N A21N B736 B737 B738 B739 B38M B39M\n"
                "C150 C152 C172 C182 PA28 P28A DA40 SR20 SR22\n")
    png(os.path.join(out, "lights.png"), 64, 64, sprites, alpha=True)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
