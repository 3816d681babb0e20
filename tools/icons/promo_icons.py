#!/usr/bin/env python3
"""Draws the icons of the sister games shown by the promotion panels when nothing has been downloaded,
and the two full-screen promotion pictures: a rounded tile in the game's colours with a simple vehicle
silhouette (body, cab window and two wheels), edges smoothed over one pixel. Standard library only.

    tools/icons/promo_icons.py [output folder]   (default: assets/promo)

The pictures are committed under assets/promo, where the menu and gameplay scenes name them; run this
again after changing a drawing and commit what it writes.
"""
import math
import os
import struct
import sys
import zlib

# name, top colour, bottom colour, body colour, body length (share of the width)
GAMES = [
    ("bus_route", (250, 190, 60), (214, 110, 30), (40, 90, 170), 0.72),
    ("tow_rescue", (120, 200, 240), (40, 110, 190), (220, 60, 50), 0.55),
    ("harbour_crane", (110, 210, 170), (20, 120, 110), (250, 200, 40), 0.64),
    ("tractor_farm", (180, 225, 110), (70, 150, 60), (200, 40, 40), 0.46),
    ("fire_engine", (250, 140, 110), (170, 40, 50), (250, 240, 230), 0.70),
]


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def cover(d):
    return max(0.0, min(1.0, 0.5 - d))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def draw(width, height, top, bottom, body, length, tile_radius):
    rows = []
    s = min(width, height)
    bw, bh = width * length / 2, s * 0.14
    cx, cy = width / 2, height * 0.56
    wheel_r = s * 0.08
    wheels = [(cx - bw * 0.6, cy + bh), (cx + bw * 0.6, cy + bh)]
    for y in range(height):
        row = bytearray()
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            colour = mix(top, bottom, py / height)
            # the vehicle: body, window, wheels with hubs
            colour = mix(colour, body, cover(rounded_box(px, py, cx, cy, bw, bh, s * 0.04)))
            window = rounded_box(px, py, cx + bw * 0.62, cy - bh * 0.35, bw * 0.22, bh * 0.4, s * 0.02)
            colour = mix(colour, (200, 230, 250), cover(window))
            for wx, wy in wheels:
                colour = mix(colour, (30, 30, 35), cover(math.hypot(px - wx, py - wy) - wheel_r))
                colour = mix(colour, (190, 190, 195), cover(math.hypot(px - wx, py - wy) - wheel_r * 0.4))
            alpha = cover(rounded_box(px, py, width / 2, height / 2, width / 2 - 1, height / 2 - 1, tile_radius))
            row += bytes(int(c + 0.5) for c in colour) + bytes([int(alpha * 255 + 0.5)])
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "promo")
    os.makedirs(out, exist_ok=True)
    for name, top, bottom, body, length in GAMES:
        write_png(os.path.join(out, name + ".png"), 128, 128, draw(128, 128, top, bottom, body, length, 24))
    for name, top, bottom, body, length in (GAMES[0], GAMES[1]):
        write_png(os.path.join(out, name + "_banner.png"), 640, 360, draw(640, 360, top, bottom, body, length * 0.6, 20))


if __name__ == "__main__":
    main()
