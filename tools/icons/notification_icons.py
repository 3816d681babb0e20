#!/usr/bin/env python3
"""Draws the notification icons: assets/notifications/icon_0.png (small, 64 px) and icon_1.png (large,
256 px), a truck on a road over a warm rounded square. Shapes are laid out on a 100-unit square and
sampled 4x4 per pixel for smooth edges; the PNGs are written with the standard library only.

    tools/icons/notification_icons.py [output folder]   (default: assets/notifications)
"""
import math
import pathlib
import struct
import sys
import zlib

SUBSAMPLES = 4


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (alpha,)


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside, (x0, y0, x1, y1)


def rect(x0, y0, x1, y1):
    return rounded_rect(x0, y0, x1, y1, 0)


def circle(cx, cy, r):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return inside, (min(xs), min(ys), max(xs), max(ys))


def clipped(shape, clip):
    inside, box = shape
    clip_inside, clip_box = clip
    both = (max(box[0], clip_box[0]), max(box[1], clip_box[1]), min(box[2], clip_box[2]), min(box[3], clip_box[3]))
    return (lambda x, y: inside(x, y) and clip_inside(x, y)), both


def vertical_gradient(top, bottom, y0, y1):
    def paint(_x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return paint


def solid(colour):
    return lambda _x, _y: colour


BACKGROUND = rounded_rect(2, 2, 98, 98, 18)


def truck_layers(detailed):
    """Back to front: (shape, paint)."""
    layers = [(BACKGROUND, vertical_gradient(hex_colour("#ffd45e"), hex_colour("#ef8623"), 2, 98))]
    if detailed:
        layers.append((circle(77, 25, 11), solid(hex_colour("#fff3c8", 0.92))))
    layers.append((clipped(rect(0, 74, 100, 100), BACKGROUND), solid(hex_colour("#2b3440"))))
    if detailed:
        for x in (8, 30, 52, 74):
            layers.append((rect(x, 86, x + 12, 88.5), solid(hex_colour("#f4f4f4"))))
    # Trailer, with a light band along its side.
    layers.append((rounded_rect(9, 36, 60, 68, 3), solid(hex_colour("#1b2838"))))
    if detailed:
        layers.append((rect(13, 43, 56, 46.5), solid(hex_colour("#dfe6ee"))))
        layers.append((rect(13, 50, 56, 53.5), solid(hex_colour("#dfe6ee"))))
    # Cab with its windscreen.
    layers.append((polygon([(62, 68), (62, 42), (75, 42), (85, 53), (89, 55), (89, 68)]), solid(hex_colour("#d93a2b"))))
    layers.append((polygon([(66, 46), (73.5, 46), (80.5, 53), (66, 53)]), solid(hex_colour("#bfe3f5"))))
    if detailed:
        layers.append((rect(86.5, 59, 89, 62.5), solid(hex_colour("#ffe9a0"))))
    layers.append((rect(9, 65, 89, 70), solid(hex_colour("#222a33"))))
    for cx in (20, 33, 77):
        layers.append((circle(cx, 72, 6.5), solid(hex_colour("#15191e"))))
        layers.append((circle(cx, 72, 2.8), solid(hex_colour("#c9ced6"))))
    return layers


def render(size, layers):
    scale = 100.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    x = (px + (sx + 0.5) / SUBSAMPLES) * scale
                    y = (py + (sy + 0.5) / SUBSAMPLES) * scale
                    # Painter's order over premultiplied colour.
                    cr = cg = cb = ca = 0.0
                    for (inside, box), paint in layers:
                        if box[0] <= x <= box[2] and box[1] <= y <= box[3] and inside(x, y):
                            lr, lg, lb, la = paint(x, y)
                            cr = lr * la + cr * (1 - la)
                            cg = lg * la + cg * (1 - la)
                            cb = lb * la + cb * (1 - la)
                            ca = la + ca * (1 - la)
                    r += cr
                    g += cg
                    b += cb
                    a += ca
            n = SUBSAMPLES * SUBSAMPLES
            r, g, b, a = r / n, g / n, b / n, a / n
            if a > 0:
                r, g, b = r / a, g / a, b / a
            row += bytes(int(round(min(max(v, 0.0), 1.0) * 255)) for v in (r, g, b, a))
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets" / "notifications"
    out.mkdir(parents=True, exist_ok=True)
    for name, size, detailed in (("icon_0", 64, False), ("icon_1", 256, True)):
        write_png(out / f"{name}.png", size, render(size, truck_layers(detailed)))
        print(f"{out / name}.png: {size}x{size}")


if __name__ == "__main__":
    main()
