#!/usr/bin/env python3
"""Draws the achievement pictures: a coloured badge per achievement and its locked twin (the same badge
in grey, dimmed, under a padlock), plus the white trophy of the menu's achievements button.

Shapes are signed distance fields sampled once per pixel, so every edge is smoothed over one pixel. Only
the standard library is used; the pictures are written as RGBA PNG files.

    tools/icons/achievement_icons.py [output folder]   (default: assets/achievements/icons)

The pictures are committed under assets/achievements/icons, where the achievement list
(assets/achievements/achievements.json) and the menu's prefabs name them; run this again after changing
a drawing and commit what it writes.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
CENTRE = (SIZE / 2, SIZE / 2)


# ---- distance fields (pixels; negative inside) ----

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d


def polygon(points):
    n = len(points)

    def d(x, y):
        best = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        sign = 1.0
        j = n - 1
        for i in range(n):
            vi, vj = points[i], points[j]
            ex, ey = vj[0] - vi[0], vj[1] - vi[1]
            wx, wy = x - vi[0], y - vi[1]
            h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            bx, by = wx - ex * h, wy - ey * h
            best = min(best, bx * bx + by * by)
            c1 = y >= vi[1]
            c2 = y < vj[1]
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
            j = i
        return sign * math.sqrt(best)
    return d


def ring(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def arc(cx, cy, r, width, start_deg, end_deg):
    """A ring segment from start to end, degrees clockwise from up, with round ends."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)

    def point(a):
        return cx + r * math.sin(a), cy - r * math.cos(a)

    p0, p1 = point(a0), point(a1)

    def d(x, y):
        a = math.atan2(x - cx, -(y - cy)) % (2 * math.pi)
        lo, hi = a0 % (2 * math.pi), a1 % (2 * math.pi)
        inside = lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
        if inside:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1])) - width / 2
    return d


def shifted(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


# ---- painting ----

def hex_colour(text):
    text = text.lstrip('#')
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def grey(colour, lift=0.0):
    luminance = 0.3 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2]
    value = 0.22 + 0.5 * luminance + lift
    return (value, value, value * 1.04)


class Canvas:
    def __init__(self):
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(SIZE * SIZE)]

    def paint(self, shape, colour, opacity=1.0, box=(0, 0, SIZE, SIZE)):
        """Lays the shape over the picture; colour is an RGB tuple or a function of (x, y)."""
        x0, y0, x1, y1 = (max(0, int(box[0])), max(0, int(box[1])), min(SIZE, int(box[2]) + 1),
                          min(SIZE, int(box[3]) + 1))
        for y in range(y0, y1):
            for x in range(x0, x1):
                px, py = x + 0.5, y + 0.5
                coverage = max(0.0, min(1.0, 0.5 - shape(px, py))) * opacity
                if coverage <= 0:
                    continue
                rgb = colour(px, py) if callable(colour) else colour
                pixel = self.pixels[y * SIZE + x]
                below = pixel[3] * (1 - coverage)
                alpha = coverage + below
                for c in range(3):
                    pixel[c] = (rgb[c] * coverage + pixel[c] * below) / alpha
                pixel[3] = alpha

    def write(self, path):
        rows = bytearray()
        for y in range(SIZE):
            rows.append(0)
            for x in range(SIZE):
                for value in self.pixels[y * SIZE + x]:
                    rows.append(max(0, min(255, round(value * 255))))

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

        png = b'\x89PNG\r\n\x1a\n'
        png += chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(bytes(rows), 9))
        png += chunk(b'IEND', b'')
        with open(path, 'wb') as out:
            out.write(png)


# ---- the glyphs, drawn in the badge's middle (about 64 pixels across) ----

def stopwatch():
    cx, cy = 64, 68
    return union(ring(circle(cx, cy, 25), 7), rounded_box(cx, 37, 6, 4, 1.5), capsule(cx, 40, cx, 44, 3),
                 capsule(cx, cy, cx, cy - 17, 3.2), capsule(cx, cy, cx + 12, cy + 6, 3.2),
                 capsule(83, 46, 87, 42, 3))


def hourglass():
    glass = union(polygon([(48, 42), (80, 42), (64, 64)]), polygon([(64, 64), (80, 86), (48, 86)]))
    frame = union(rounded_box(64, 38, 22, 4, 2), rounded_box(64, 90, 22, 4, 2), capsule(45, 40, 45, 88, 2.5),
                  capsule(83, 40, 83, 88, 2.5))
    sand = union(polygon([(56, 52), (72, 52), (64, 62)]), polygon([(64, 70), (75, 84), (53, 84)]))
    return union(frame, ring(glass, 4), sand)


def parcel():
    box = subtract(union(rounded_box(64, 70, 24, 19, 3), rounded_box(64, 47, 28, 6, 2)),
                   rounded_box(64, 54.5, 30, 1.2))
    tape = rounded_box(64, 65, 4, 25, 0.5)
    return union(subtract(box, rounded_box(64, 65, 6.5, 30)), tape)


def number_ten():
    one = union(capsule(50, 44, 50, 88, 4.5), capsule(50, 44, 42, 51, 4.5), capsule(42, 88, 58, 88, 4))
    zero = ring(rounded_box(77, 66, 12, 22, 12), 8)
    return union(one, zero)


def truck():
    trailer = rounded_box(50, 60, 22, 14, 2.5)
    cab = polygon([(75, 44), (86, 44), (92, 58), (92, 76), (75, 76)])
    nose = rounded_box(97, 68, 8, 8, 2.5)
    window = polygon([(78, 48), (85, 48), (89, 58), (78, 58)])
    chassis = rounded_box(66, 77, 39, 3, 1)
    body = subtract(union(trailer, cab, nose, chassis), window)
    wheels = union(circle(38, 82, 7.5), circle(56, 82, 7.5), circle(92, 82, 7.5))
    hubs = union(circle(38, 82, 2.5), circle(56, 82, 2.5), circle(92, 82, 2.5))
    return subtract(union(subtract(body, union(circle(38, 82, 10), circle(56, 82, 10), circle(92, 82, 10))),
                          wheels), hubs)


def replay():
    cx, cy, r, end = 64, 66, 23, math.radians(55)
    sweep = arc(cx, cy, r, 8, 55, 330)
    tip = (cx + r * math.sin(end), cy - r * math.cos(end))
    forward = (-math.cos(end), -math.sin(end))  # the way the arrow turns: anticlockwise
    out = (math.sin(end), -math.cos(end))
    head = polygon([(tip[0] + forward[0] * 12, tip[1] + forward[1] * 12),
                    (tip[0] + out[0] * 11, tip[1] + out[1] * 11),
                    (tip[0] - out[0] * 11, tip[1] - out[1] * 11)])
    play = polygon([(58, 55), (75, 66), (58, 77)])
    return union(sweep, head, play)


def flag():
    pole = capsule(46, 38, 46, 92, 3.5)
    cloth = polygon([(49, 40), (88, 50), (49, 64)])
    base = rounded_box(46, 92, 10, 3, 1.5)
    return union(pole, cloth, base)


def coins():
    stack = union(rounded_box(50, 85, 19, 5.5, 5.5), rounded_box(53, 74, 19, 5.5, 5.5),
                  rounded_box(49, 63, 19, 5.5, 5.5), rounded_box(52, 52, 19, 5.5, 5.5))
    gaps = union(rounded_box(50, 79.5, 22, 0.9), rounded_box(51, 68.5, 22, 0.9), rounded_box(51, 57.5, 22, 0.9))
    cx, cy = 80, 72
    star = polygon([(cx + (10 if i % 2 == 0 else 4.2) * math.sin(math.radians(36 * i)),
                     cy - (10 if i % 2 == 0 else 4.2) * math.cos(math.radians(36 * i))) for i in range(10)])
    coin = subtract(subtract(circle(cx, cy, 19), ring(circle(cx, cy, 15), 2.2)), star)
    return union(subtract(subtract(stack, gaps), circle(cx, cy, 22)), coin)


def trophy(scale=1.0, cx=64.0, cy=64.0):
    def at(x, y):
        return cx + (x - 64) * scale, cy + (y - 64) * scale

    s = scale
    cup_top = at(64, 40)
    bowl = intersect(circle(*at(64, 44), 24 * s), rounded_box(*at(64, 56), 24 * s, 16 * s))
    rim = rounded_box(*cup_top, 25 * s, 4 * s, 2 * s)
    handles = union(ring(circle(*at(40, 52), 9 * s), 5 * s), ring(circle(*at(88, 52), 9 * s), 5 * s))
    handles = subtract(handles, rounded_box(*at(64, 52), 22 * s, 20 * s))
    stem = rounded_box(*at(64, 78), 4.5 * s, 8 * s, 1 * s)
    neck = rounded_box(*at(64, 71), 8 * s, 3 * s, 2 * s)
    base = union(rounded_box(*at(64, 88), 16 * s, 4 * s, 2 * s), rounded_box(*at(64, 94), 21 * s, 3.5 * s, 1.5 * s))
    return union(bowl, rim, handles, stem, neck, base)


def padlock(scale, cx, cy):
    """The lock's body with its shackle, and its keyhole; drawn 48 by 60 pixels at scale 1."""
    def at(x, y):
        return cx + (x - 64) * scale, cy + (y - 64) * scale

    s = scale
    body = rounded_box(*at(64, 74), 24 * s, 19 * s, 5 * s)
    shackle = subtract(ring(rounded_box(*at(64, 52), 15 * s, 18 * s, 15 * s), 8 * s),
                       rounded_box(*at(64, 72), 30 * s, 16 * s))
    keyhole = union(circle(*at(64, 70), 5 * s),
                    polygon([at(60.5, 72), at(67.5, 72), at(69, 84), at(59, 84)]))
    return union(body, shackle), keyhole


# ---- badges ----

ACHIEVEMENTS = [
    # file name, badge colour, glyph colour, glyph
    ('first-delivery', '#e67e22', '#ffffff', parcel),
    ('on-the-clock', '#2f80ed', '#ffffff', stopwatch),
    ('ten-down', '#27ae60', '#ffffff', number_ten),
    ('long-nose', '#8e44ad', '#ffffff', truck),
    ('road-veteran', '#16a085', '#ffffff', hourglass),
    ('encore', '#e0408a', '#ffffff', replay),
    ('halfway', '#c0392b', '#ffffff', flag),
    ('big-earner', '#1e6f50', '#ffd54a', coins),
    ('champion', '#1f3a93', '#ffd54a', trophy),
]


def badge(canvas, base, glyph_colour, glyph, locked):
    cx, cy = CENTRE
    light = mix(base, (1, 1, 1), 0.35)
    dark = mix(base, (0, 0, 0), 0.45)
    if locked:
        base, light, dark = grey(base, -0.12), grey(light, -0.1), grey(dark, -0.12)
        glyph_colour = mix((0.78, 0.79, 0.81), base, 0.3)
    # Drop shadow, rim, a bevelled face lit from above, its gloss.
    canvas.paint(circle(cx, cy + 3, 60), (0, 0, 0), 0.28)
    canvas.paint(circle(cx, cy, 60), lambda x, y: mix(light, dark, y / SIZE))
    canvas.paint(circle(cx, cy, 52), lambda x, y: mix(dark, base, max(0.0, min(1.0, (y - 12) / 90))))
    canvas.paint(circle(cx, cy, 49), lambda x, y: mix(light, base, max(0.0, min(1.0, (y - 15) / 70))))
    # Notches round the rim, like a medal's edge.
    for i in range(16):
        a = math.radians(22.5 * i)
        canvas.paint(circle(cx + 56 * math.sin(a), cy - 56 * math.cos(a), 1.6), light, 0.8)
    shape = glyph()
    canvas.paint(shifted(shape, 0, 2.5), dark, 0.55, (20, 20, 110, 112))
    canvas.paint(shape, glyph_colour, 1.0, (20, 20, 110, 110))
    gloss = intersect(circle(cx, cy - 34, 52), circle(cx, cy, 47))
    canvas.paint(gloss, (1, 1, 1), 0.14)
    if locked:
        # A padlock on a dark seal over the lower right of the badge.
        lx, ly = 94, 94
        canvas.paint(circle(lx, ly + 2, 27), (0, 0, 0), 0.35)
        canvas.paint(circle(lx, ly, 27), (0.17, 0.18, 0.21))
        canvas.paint(ring(circle(lx, ly, 25), 2), (0.45, 0.47, 0.5))
        body, keyhole = padlock(0.62, lx, ly - 2)
        canvas.paint(body, lambda x, y: mix((0.9, 0.91, 0.93), (0.6, 0.62, 0.66), (y - ly + 20) / 40), 1.0,
                     (lx - 24, ly - 28, lx + 24, ly + 24))
        canvas.paint(keyhole, (0.2, 0.21, 0.24), 1.0, (lx - 10, ly - 10, lx + 10, ly + 14))


def coin(canvas):
    cx, cy = CENTRE
    gold, deep, pale = hex_colour('#f2b233'), hex_colour('#b9791a'), hex_colour('#ffe08a')
    star = polygon([(cx + (30 if i % 2 == 0 else 12.5) * math.sin(math.radians(36 * i)),
                     cy - (30 if i % 2 == 0 else 12.5) * math.cos(math.radians(36 * i))) for i in range(10)])
    canvas.paint(circle(cx, cy, 60), lambda x, y: mix(pale, deep, y / SIZE))
    canvas.paint(circle(cx, cy, 50), lambda x, y: mix(deep, gold, max(0.0, min(1.0, y / 90))))
    canvas.paint(circle(cx, cy, 46), lambda x, y: mix(pale, gold, max(0.0, min(1.0, (y - 20) / 60))))
    canvas.paint(shifted(star, 0, 3), deep, 0.6)
    canvas.paint(star, lambda x, y: mix((1, 0.97, 0.85), pale, (y - 34) / 60))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'assets',
                                                             'achievements', 'icons')
    os.makedirs(out, exist_ok=True)
    for name, base, glyph_colour, glyph in ACHIEVEMENTS:
        for locked in (False, True):
            canvas = Canvas()
            badge(canvas, hex_colour(base), hex_colour(glyph_colour), glyph, locked)
            canvas.write(os.path.join(out, name + ('-locked' if locked else '') + '.png'))
    # The coin beside each reward.
    canvas = Canvas()
    coin(canvas)
    canvas.write(os.path.join(out, 'coin.png'))
    # The menu button's trophy: white, so the button's image colour paints it.
    canvas = Canvas()
    canvas.paint(trophy(1.25, 64, 60), (1, 1, 1))
    canvas.write(os.path.join(out, 'trophy.png'))


if __name__ == '__main__':
    main()
