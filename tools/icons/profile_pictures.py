#!/usr/bin/env python3
"""Draws the two galleries of the player profile: six player pictures (a driver's head and shoulders on
a coloured disc, each with other hair, headwear and clothes) and six company logos (a white emblem on a
coloured shield-shaped plate).

The shapes and the PNG writer are those of achievement_icons.py beside this file: signed distance
fields sampled once per pixel, standard library only.

    tools/icons/profile_pictures.py [output folder]   (default: assets/profile)

The pictures are committed under assets/profile, where the profile panel's prefab names them; run this
again after changing a drawing and commit what it writes.
"""
import math
import os
import sys

from achievement_icons import (SIZE, Canvas, capsule, circle, hex_colour, intersect, mix, polygon, ring,
                               rounded_box, shifted, subtract, union)

CX, CY = SIZE / 2, SIZE / 2


def clamp01(v):
    return max(0.0, min(1.0, v))


# ---- player pictures ----

def disc_background(canvas, colour):
    light, dark = mix(colour, (1, 1, 1), 0.3), mix(colour, (0, 0, 0), 0.35)
    canvas.paint(circle(CX, CY + 2, 61), (0, 0, 0), 0.3)
    canvas.paint(circle(CX, CY, 61), lambda x, y: mix(light, dark, y / SIZE))
    canvas.paint(circle(CX, CY, 56), lambda x, y: mix(mix(colour, (1, 1, 1), 0.15), colour, clamp01(y / 90)))


def inside_disc(shape):
    return intersect(shape, circle(CX, CY, 56))


def driver(canvas, p):
    skin = hex_colour(p['skin'])
    shade = mix(skin, (0, 0, 0), 0.18)
    shirt = hex_colour(p['shirt'])
    hair = hex_colour(p['hair'])
    disc_background(canvas, hex_colour(p['back']))
    # Shoulders and the collar.
    body = inside_disc(rounded_box(64, 118, 42, 30, 26))
    canvas.paint(body, lambda x, y: mix(mix(shirt, (1, 1, 1), 0.15), mix(shirt, (0, 0, 0), 0.3), (y - 88) / 40))
    canvas.paint(inside_disc(polygon([(52, 90), (64, 106), (76, 90)])), mix(skin, (0, 0, 0), 0.08))
    if p.get('vest'):
        vest = hex_colour(p['vest'])
        canvas.paint(inside_disc(subtract(rounded_box(64, 118, 42, 30, 26), rounded_box(64, 118, 16, 40))), vest)
        canvas.paint(inside_disc(rounded_box(64, 112, 44, 2.5)), (0.92, 0.93, 0.9), 0.9)
    # Neck, ears and head.
    canvas.paint(rounded_box(64, 84, 9, 10, 4), shade)
    canvas.paint(union(circle(40.5, 62, 6), circle(87.5, 62, 6)), shade)
    head = rounded_box(64, 60, 23, 27, 20)
    canvas.paint(head, lambda x, y: mix(skin, shade, clamp01((y - 50) / 50)))
    style = p['hair_style']
    if style == 'short':
        canvas.paint(intersect(rounded_box(64, 44, 25, 15, 14), subtract(circle(64, 60, 30), circle(64, 70, 24))),
                     hair)
    elif style == 'long':
        canvas.paint(subtract(union(rounded_box(64, 62, 29, 32, 22), rounded_box(64, 82, 27, 12, 6)),
                              union(rounded_box(64, 70, 20, 24, 16), rounded_box(64, 96, 12, 10))), hair)
        canvas.paint(intersect(rounded_box(64, 42, 26, 14, 14), subtract(circle(64, 60, 32), circle(72, 72, 26))),
                     hair)
    elif style == 'bun':
        canvas.paint(circle(64, 26, 10), hair)
        canvas.paint(intersect(rounded_box(64, 44, 25, 15, 14), subtract(circle(64, 60, 30), circle(64, 72, 24))),
                     hair)
    elif style == 'curly':
        for i in range(9):
            a = math.radians(-100 + 25 * i)
            canvas.paint(circle(64 + 24 * math.sin(a), 52 - 20 * math.cos(a), 9), hair)
    if p.get('beard'):
        canvas.paint(subtract(intersect(rounded_box(64, 64, 24, 27, 20), rounded_box(64, 80, 26, 12)),
                              rounded_box(64, 74, 8, 2.5, 2.5)), hair)
    # Headwear.
    hat = p.get('hat')
    if hat == 'cap':
        colour = hex_colour(p['hat_colour'])
        canvas.paint(intersect(circle(64, 48, 26), rounded_box(64, 34, 30, 14)), colour)
        canvas.paint(rounded_box(72, 47, 28, 4, 4), mix(colour, (0, 0, 0), 0.25))
        canvas.paint(circle(64, 30, 5), (1, 1, 1), 0.85)
    elif hat == 'helmet':
        colour = hex_colour(p['hat_colour'])
        canvas.paint(intersect(circle(64, 52, 29), rounded_box(64, 36, 34, 16)), colour)
        canvas.paint(rounded_box(64, 51, 34, 3.5, 3.5), mix(colour, (0, 0, 0), 0.2))
        canvas.paint(intersect(rounded_box(64, 34, 4, 16, 3), circle(64, 52, 29)), mix(colour, (1, 1, 1), 0.35))
    # Face: eyes, brows, smile.
    dark = (0.16, 0.12, 0.1)
    canvas.paint(union(circle(55, 62, 3), circle(73, 62, 3)), dark)
    canvas.paint(union(capsule(50, 54, 58, 53, 1.6), capsule(70, 53, 78, 54, 1.6)), mix(hair, dark, 0.4))
    if not p.get('beard'):
        canvas.paint(intersect(ring(circle(64, 66, 11), 3), rounded_box(64, 78, 10, 4)), mix(skin, dark, 0.55))
    if p.get('glasses'):
        frame = hex_colour(p['glasses'])
        canvas.paint(union(ring(rounded_box(55, 62, 7.5, 6, 3), 2.2), ring(rounded_box(73, 62, 7.5, 6, 3), 2.2),
                           capsule(62, 61, 66, 61, 1.1)), frame)
    # Gloss over the disc.
    canvas.paint(intersect(circle(CX, CY - 40, 60), circle(CX, CY, 56)), (1, 1, 1), 0.1)


PLAYERS = [
    ('player-1', dict(back='#2f80ed', skin='#f1c7a0', shirt='#c0392b', hair='#3b2a20', hair_style='short',
                      hat='cap', hat_colour='#f2b233')),
    ('player-2', dict(back='#27ae60', skin='#8d5a3b', shirt='#34495e', hair='#1c1410', hair_style='curly',
                      vest='#ff8c1a')),
    ('player-3', dict(back='#8e44ad', skin='#f5d0b5', shirt='#16a085', hair='#e0a23a', hair_style='long')),
    ('player-4', dict(back='#e67e22', skin='#c98e63', shirt='#2c3e50', hair='#4a3020', hair_style='short',
                      beard=True, hat='helmet', hat_colour='#f7d21e')),
    ('player-5', dict(back='#e0408a', skin='#e8b894', shirt='#1f3a93', hair='#7a2e1a', hair_style='bun',
                      glasses='#1b2838')),
    ('player-6', dict(back='#1e6f50', skin='#6b4430', shirt='#f2b233', hair='#cfcfcf', hair_style='short',
                      beard=True, glasses='#d8d8d8')),
]


# ---- company logos ----

def plate():
    """A shield: a rounded top and a point at the bottom."""
    return union(rounded_box(64, 46, 50, 36, 14), polygon([(14, 60), (114, 60), (64, 122)]))


def logo_truck():
    trailer = rounded_box(50, 60, 24, 16, 3)
    cab = polygon([(78, 42), (90, 42), (97, 58), (97, 78), (78, 78)])
    window = polygon([(81, 47), (89, 47), (93, 58), (81, 58)])
    chassis = rounded_box(62, 79, 38, 3, 1)
    body = subtract(union(trailer, cab, chassis), union(window, circle(38, 85, 10), circle(58, 85, 10),
                                                        circle(88, 85, 10)))
    wheels = subtract(union(circle(38, 85, 7.5), circle(58, 85, 7.5), circle(88, 85, 7.5)),
                      union(circle(38, 85, 2.5), circle(58, 85, 2.5), circle(88, 85, 2.5)))
    return union(body, wheels)


def logo_wheel():
    cx, cy = 64, 64
    spokes = union(*[capsule(cx, cy, cx + 22 * math.sin(math.radians(a)), cy - 22 * math.cos(math.radians(a)), 4)
                     for a in (0, 120, 240)])
    return union(ring(circle(cx, cy, 26), 8), spokes, circle(cx, cy, 8))


def logo_mountain():
    peaks = union(polygon([(26, 88), (54, 40), (82, 88)]), polygon([(56, 88), (80, 52), (104, 88)]))
    snow = polygon([(54, 40), (62, 54), (57, 51), (52, 56), (47, 52)])
    road = subtract(rounded_box(64, 94, 42, 5, 2), rounded_box(64, 94, 4, 1.2))
    return subtract(union(peaks, road), snow), snow


def logo_star():
    cx, cy = 64, 64
    star = polygon([(cx + (30 if i % 2 == 0 else 12) * math.sin(math.radians(36 * i)),
                     cy - (30 if i % 2 == 0 else 12) * math.cos(math.radians(36 * i))) for i in range(10)])
    return union(ring(circle(cx, cy, 36), 5), star)


def logo_bolt():
    return polygon([(70, 26), (40, 70), (60, 70), (52, 102), (88, 54), (67, 54), (78, 26)])


def logo_globe():
    cx, cy = 64, 64
    grid = union(ring(circle(cx, cy, 30), 5), ring(rounded_box(cx, cy, 12, 30, 12), 4),
                 rounded_box(cx, cy, 30, 2), rounded_box(cx, cy, 2, 30))
    lat = intersect(union(rounded_box(cx, cy - 15, 30, 1.8), rounded_box(cx, cy + 15, 30, 1.8)), circle(cx, cy, 30))
    arrow = union(capsule(30, 98, 98, 30, 3.5), polygon([(104, 24), (84, 28), (100, 44)]))
    return union(grid, lat, arrow)


def company(canvas, colour, emblem_colour, emblem):
    light, dark = mix(colour, (1, 1, 1), 0.3), mix(colour, (0, 0, 0), 0.45)
    shield = plate()
    canvas.paint(shifted(shield, 0, 3), (0, 0, 0), 0.3)
    canvas.paint(shield, lambda x, y: mix(light, dark, y / SIZE))
    canvas.paint(lambda x, y: shield(x, y) + 5, lambda x, y: mix(mix(colour, (1, 1, 1), 0.12), dark, clamp01(y / 130)))
    shapes = emblem()
    glyph, accent = shapes if isinstance(shapes, tuple) else (shapes, None)
    canvas.paint(shifted(glyph, 0, 2.5), dark, 0.6, (8, 10, 120, 120))
    canvas.paint(glyph, emblem_colour, 1.0, (8, 10, 120, 120))
    if accent:
        canvas.paint(accent, colour, 1.0, (30, 30, 90, 70))
    gloss = intersect(lambda x, y: shield(x, y) + 5, circle(64, -30, 90))
    canvas.paint(gloss, (1, 1, 1), 0.12)


LOGOS = [
    ('logo-1', '#c0392b', '#ffffff', logo_truck),
    ('logo-2', '#1f3a93', '#f2b233', logo_wheel),
    ('logo-3', '#16a085', '#ffffff', logo_mountain),
    ('logo-4', '#2c2c34', '#f2b233', logo_star),
    ('logo-5', '#e67e22', '#1b2838', logo_bolt),
    ('logo-6', '#2f80ed', '#ffffff', logo_globe),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'assets',
                                                             'profile')
    os.makedirs(out, exist_ok=True)
    for name, look in PLAYERS:
        canvas = Canvas()
        driver(canvas, look)
        canvas.write(os.path.join(out, name + '.png'))
    for name, colour, emblem_colour, emblem in LOGOS:
        canvas = Canvas()
        company(canvas, hex_colour(colour), hex_colour(emblem_colour), emblem)
        canvas.write(os.path.join(out, name + '.png'))


if __name__ == '__main__':
    main()
