#!/usr/bin/env python3
"""Draws the program's logo: a styled screenshot on a gradient tile.

Deterministic and dependency-free: shapes are signed distance fields, anti-aliased by their
distance to the edge, and the PNGs are written with zlib. Run it again after changing the art:
    python3 scripts/make-logo.py resources/logo.png   # the home window's square logo
    python3 scripts/make-logo.py --icons resources/icons   # the application icon, hicolor tree

The application icon is the same art on a rounded tile: PNGs at every hicolor size (small ones
supersampled, so thin shapes stay legible) and a scalable SVG drawn from the same geometry.
"""

import math
import os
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


# The art's geometry in logo units (the logo is SIZE units wide), shared by the PNGs and the SVG.
CARD = (128, 134, 84, 62, 16)  # centre x, centre y, half width, half height, corner radius
SHADOW_DROP = 10
DOTS = [(66 + i * 16, 92, 5, colour) for i, colour in enumerate((PINK, ORANGE, CYAN))]
PICTURE = (128, 146, 66, 40, 10)
SUN = (162, 126, 11)
FAR_HILL = [(84, 188), (126, 128), (168, 188)]
NEAR_HILL = [(128, 188), (160, 144), (196, 188)]
SPARKLE = (200, 64, 26)  # centre and reach of the four-pointed star
# The application icon's tile: a small margin, then rounded corners as desktop icons have.
ICON_MARGIN = 8
ICON_RADIUS = 52


def pixel(x, y, unit=1.0):
    """The logo's colour at logo point (x, y); unit is the width of an output pixel in logo units."""

    def cover(distance):
        return coverage(distance / unit)

    # The tile: a diagonal gradient with a soft light in the upper left.
    t = (x + y) / (2 * SIZE)
    base = mix(INDIGO, PINK, t)
    glow = max(0.0, 1.0 - math.hypot(x - 60, y - 40) / 200) * 0.25
    colour = (*mix(base, WHITE, glow), 1.0)

    # The screenshot card with a soft shadow below it.
    shadow_distance = rounded_box(x, y - SHADOW_DROP, *CARD)
    shadow = 0.45 * (1.0 - min(1.0, max(0.0, (shadow_distance + 8) / 22)))
    colour = over(colour, SHADOW, shadow)
    colour = over(colour, WHITE, cover(rounded_box(x, y, *CARD)))

    # Inside the card: window dots, then a landscape under a sun in the tile's colours.
    for cx, cy, r, dot in DOTS:
        colour = over(colour, dot, cover(circle(x, y, cx, cy, r)))
    picture = rounded_box(x, y, *PICTURE)
    if picture < unit:
        inside = cover(picture)
        sky = mix(CYAN, INDIGO, (y - 106) / 80)
        colour = over(colour, sky, inside * 0.9)
        colour = over(colour, ORANGE, inside * cover(circle(x, y, *SUN)))
        colour = over(colour, mix(WHITE, INDIGO, 0.25), inside * cover(convex_polygon(x, y, FAR_HILL)))
        colour = over(colour, WHITE, inside * cover(convex_polygon(x, y, NEAR_HILL)))

    # A sparkle over the card's corner: the styling.
    sx, sy = x - SPARKLE[0], y - SPARKLE[1]
    star = math.sqrt(abs(sx)) + math.sqrt(abs(sy)) - math.sqrt(SPARKLE[2])
    colour = over(colour, WHITE, cover(star * 6))
    return colour


def icon_pixel(x, y, unit):
    r, g, b, a = pixel(x, y, unit)
    tile = rounded_box(x, y, SIZE / 2, SIZE / 2, SIZE / 2 - ICON_MARGIN, SIZE / 2 - ICON_MARGIN,
                       ICON_RADIUS)
    return (r, g, b, a * coverage(tile / unit))


def render(size, shade, samples):
    """Rows of straight RGBA bytes; each pixel the mean of samples × samples points (premultiplied,
    so a transparent sample adds no colour)."""
    unit = SIZE / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * unit
                    y = (py + (sy + 0.5) / samples) * unit
                    r, g, b, a = shade(x, y, unit * samples)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha <= 0:
                row += [0, 0, 0, 0]
            else:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                        round(alpha * 255)]
        rows.append(row)
    return rows


def write_png(path, rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def hex_colour(colour):
    return "#%02x%02x%02x" % tuple(round(c) for c in colour)


def rounded_rect_svg(cx, cy, half_w, half_h, radius, attributes):
    return (f'<rect x="{cx - half_w:g}" y="{cy - half_h:g}" width="{2 * half_w:g}" '
            f'height="{2 * half_h:g}" rx="{radius:g}" {attributes}/>')


def sparkle_path():
    """The star |x|^½ + |y|^½ = r^½ is four parabolic arcs; each is one quadratic Bézier."""
    cx, cy, r = SPARKLE
    points = [(cx + r, cy), (cx, cy + r), (cx - r, cy), (cx, cy - r)]
    path = f"M{points[0][0]:g},{points[0][1]:g}"
    for end in points[1:] + points[:1]:
        path += f" Q{cx:g},{cy:g} {end[0]:g},{end[1]:g}"
    return path + "Z"


def svg_icon():
    """The icon as SVG without filters, so every icon renderer draws the same picture."""
    margin, radius = ICON_MARGIN, ICON_RADIUS
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">',
        "<defs>",
        f'<linearGradient id="tile" x1="0" y1="0" x2="{SIZE}" y2="{SIZE}" '
        'gradientUnits="userSpaceOnUse">'
        f'<stop offset="0" stop-color="{hex_colour(INDIGO)}"/>'
        f'<stop offset="1" stop-color="{hex_colour(PINK)}"/></linearGradient>',
        '<radialGradient id="glow" cx="60" cy="40" r="200" gradientUnits="userSpaceOnUse">'
        '<stop offset="0" stop-color="#ffffff" stop-opacity="0.25"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>',
        f'<linearGradient id="sky" x1="0" y1="106" x2="0" y2="186" gradientUnits="userSpaceOnUse">'
        f'<stop offset="0" stop-color="{hex_colour(CYAN)}"/>'
        f'<stop offset="1" stop-color="{hex_colour(INDIGO)}"/></linearGradient>',
        f'<clipPath id="picture">{rounded_rect_svg(*PICTURE, "")}</clipPath>',
        "</defs>",
    ]
    tile = (SIZE / 2, SIZE / 2, SIZE / 2 - margin, SIZE / 2 - margin, radius)
    lines.append(rounded_rect_svg(*tile, 'fill="url(#tile)"'))
    lines.append(rounded_rect_svg(*tile, 'fill="url(#glow)"'))
    # The soft shadow as a few widening translucent layers: filters are not drawn everywhere.
    cx, cy, hw, hh, r = CARD
    for grow, opacity in ((12, 0.05), (8, 0.07), (4, 0.09), (0, 0.11), (-4, 0.13)):
        lines.append(rounded_rect_svg(cx, cy + SHADOW_DROP, hw + grow, hh + grow, r + max(grow, 0),
                                      f'fill="{hex_colour(SHADOW)}" fill-opacity="{opacity:g}"'))
    lines.append(rounded_rect_svg(*CARD, 'fill="#ffffff"'))
    for dx, dy, dr, dot in DOTS:
        lines.append(f'<circle cx="{dx:g}" cy="{dy:g}" r="{dr:g}" fill="{hex_colour(dot)}"/>')
    far = " ".join(f"{x:g},{y:g}" for x, y in FAR_HILL)
    near = " ".join(f"{x:g},{y:g}" for x, y in NEAR_HILL)
    lines += [
        '<g clip-path="url(#picture)">',
        rounded_rect_svg(*PICTURE, 'fill="url(#sky)" fill-opacity="0.9"'),
        f'<circle cx="{SUN[0]:g}" cy="{SUN[1]:g}" r="{SUN[2]:g}" fill="{hex_colour(ORANGE)}"/>',
        f'<polygon points="{far}" fill="{hex_colour(mix(WHITE, INDIGO, 0.25))}"/>',
        f'<polygon points="{near}" fill="#ffffff"/>',
        "</g>",
        f'<path d="{sparkle_path()}" fill="#ffffff"/>',
        "</svg>",
    ]
    return "\n".join(lines) + "\n"


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
APP_ID = "dev.tavelo.Tavelo"


def write_icons(root):
    for size in ICON_SIZES:
        folder = os.path.join(root, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        samples = 4 if size <= 64 else 2 if size <= 256 else 1
        write_png(os.path.join(folder, APP_ID + ".png"), render(size, icon_pixel, samples))
    folder = os.path.join(root, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, APP_ID + ".svg"), "w", encoding="utf-8") as out:
        out.write(svg_icon())


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--icons":
        write_icons(sys.argv[2] if len(sys.argv) > 2 else "resources/icons")
        return
    path = sys.argv[1] if len(sys.argv) > 1 else "resources/logo.png"
    write_png(path, render(SIZE, pixel, 1))


if __name__ == "__main__":
    main()
