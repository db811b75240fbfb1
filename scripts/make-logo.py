#!/usr/bin/env python3
"""Draws the program's logo (resources/logo.png): a styled screenshot on a gradient tile.

Deterministic and dependency-free: shapes are signed distance fields, anti-aliased by their
distance to the edge, and the PNG is written with zlib. Run it again after changing the art:
    python3 scripts/make-logo.py resources/logo.png
"""

import math
import struct
import sys
import zlib

SIZE = 256


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coverage(distance):
    """Share of a pixel inside a shape whose edge is `distance` pixels away (negative inside)."""
    return min(1.0, max(0.0, 0.5 - distance))


def rounded_box(x, y, cx, cy, half_w, half_h, radius):
    qx = abs(x - cx) - half_w + radius
    qy = abs(y - cy) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def circle(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) - radius


def convex_polygon(x, y, points):
    """Signed distance to a convex polygon, its corners in either winding order."""
    signs = set()
    best = float("inf")
    for i, (ax, ay) in enumerate(points):
        bx, by = points[(i + 1) % len(points)]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        best = min(best, math.hypot(wx - ex * t, wy - ey * t))
        signs.add(ex * wy - ey * wx > 0)
    return -best if len(signs) == 1 else best


def over(base, colour, alpha):
    """Source-over of a straight colour with the given alpha onto a straight RGBA pixel."""
    r, g, b, a = base
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mixed = [(c * alpha + bc * a * (1 - alpha)) / out_a for c, bc in zip(colour, (r, g, b))]
    return (*mixed, out_a)


INDIGO = (94, 92, 230)
PINK = (255, 45, 85)
CYAN = (50, 173, 230)
ORANGE = (255, 159, 10)
WHITE = (255, 255, 255)
SHADOW = (20, 10, 60)


def pixel(px, py):
    x, y = px + 0.5, py + 0.5
    # The tile: a diagonal gradient with a soft light in the upper left.
    t = (x + y) / (2 * SIZE)
    base = mix(INDIGO, PINK, t)
    glow = max(0.0, 1.0 - math.hypot(x - 60, y - 40) / 200) * 0.25
    colour = (*mix(base, WHITE, glow), 1.0)

    # The screenshot card with a soft shadow below it.
    card = (128, 134, 84, 62, 16)
    shadow_distance = rounded_box(x, y - 10, card[0], card[1], card[2], card[3], card[4])
    shadow = 0.45 * (1.0 - min(1.0, max(0.0, (shadow_distance + 8) / 22)))
    colour = over(colour, SHADOW, shadow)
    colour = over(colour, WHITE, coverage(rounded_box(x, y, *card)))

    # Inside the card: window dots, then a landscape under a sun in the tile's colours.
    for i, dot in enumerate((PINK, ORANGE, CYAN)):
        colour = over(colour, dot, coverage(circle(x, y, 66 + i * 16, 92, 5)))
    picture = rounded_box(x, y, 128, 146, 66, 40, 10)
    if picture < 1:
        inside = coverage(picture)
        sky = mix(CYAN, INDIGO, (y - 106) / 80)
        colour = over(colour, sky, inside * 0.9)
        colour = over(colour, ORANGE, inside * coverage(circle(x, y, 162, 126, 11)))
        far = convex_polygon(x, y, [(84, 188), (126, 128), (168, 188)])
        near = convex_polygon(x, y, [(128, 188), (160, 144), (196, 188)])
        colour = over(colour, mix(WHITE, INDIGO, 0.25), inside * coverage(far))
        colour = over(colour, WHITE, inside * coverage(near))

    # A sparkle over the card's corner: the styling.
    sx, sy = x - 200, y - 64
    star = math.sqrt(abs(sx)) + math.sqrt(abs(sy)) - math.sqrt(26)
    colour = over(colour, WHITE, coverage(star * 6))
    return colour


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "resources/logo.png"
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r, g, b, a = pixel(px, py)
            row += [round(r), round(g), round(b), round(a * 255)]
        rows.append(row)
    write_png(path, rows)


if __name__ == "__main__":
    main()
