#!/usr/bin/env python3
"""Draws the game's application icon in the desktop's standard sizes at build time.

    make_icons.py OUT_DIR NAME STAMP_FILE

Writes OUT_DIR/hicolor/SIZExSIZE/apps/NAME.png for each size in SIZES, the layout of the icon theme
folders, so the install step copies OUT_DIR/hicolor as it is. STAMP_FILE is touched once every
file is in place.

The picture: three balls on a patch of court seen from above, two of one side and one of the
other, around the little ball, on a rounded square of the court's sand. Each pixel is the mean
of supersample(size) squared samples, so the edges stay smooth at 16 pixels too; the balls are
lit from the top left with a soft highlight, so they read as spheres rather than discs.

Python's standard library only: PNGs are written with zlib and struct.
"""

import math
import os
import struct
import sys

import pngfile

SIZES = (16, 24, 32, 48, 64, 128, 256)
# Samples per pixel side: small icons need more to keep their edges, large ones have pixels to spare
# (and 4 at 256 would take most of this script's time).
def supersample(size):
    return 4 if size <= 64 else 2

# In units of the icon's side (0..1, y down).
CORNER = 0.2  # radius of the rounded square's corners
SAND = (0.80, 0.66, 0.45)
SAND_EDGE = (0.55, 0.40, 0.24)
BORDER = 0.045
# (centre x, centre y, radius, colour): two red balls, one blue, and the small white one.
BALLS = (
    (0.36, 0.38, 0.17, (0.85, 0.18, 0.14)),
    (0.66, 0.68, 0.17, (0.85, 0.18, 0.14)),
    (0.68, 0.33, 0.17, (0.16, 0.36, 0.85)),
    (0.42, 0.68, 0.075, (0.97, 0.97, 0.94)),
)
SHADOW_OFFSET = (0.025, 0.03)
LIGHT = (-0.45, -0.55, 0.70)


def inside_rounded_square(x, y, inset):
    lo, hi = inset, 1.0 - inset
    r = CORNER - inset
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def shade_ball(x, y, ball):
    bx, by, r, colour = ball
    dx, dy = (x - bx) / r, (y - by) / r
    d2 = dx * dx + dy * dy
    if d2 > 1.0:
        return None
    nz = math.sqrt(1.0 - d2)
    ln = math.sqrt(sum(c * c for c in LIGHT))
    lx, ly, lz = (c / ln for c in LIGHT)
    diffuse = max(0.0, dx * lx + dy * ly + nz * lz)
    # The highlight: the reflection of the light towards a viewer straight above.
    rz = 2.0 * (dx * lx + dy * ly + nz * lz) * nz - lz
    specular = max(0.0, rz) ** 24
    return tuple(min(1.0, c * (0.28 + 0.8 * diffuse) + 0.6 * specular) for c in colour)


def sample(x, y):
    """The colour and coverage of one sample."""
    if not inside_rounded_square(x, y, 0.0):
        return (0.0, 0.0, 0.0, 0.0)
    colour = SAND if inside_rounded_square(x, y, BORDER) else SAND_EDGE
    # Soft shadows first, then the balls, the last drawn on top.
    for bx, by, r, _ in BALLS:
        sx, sy = bx + SHADOW_OFFSET[0], by + SHADOW_OFFSET[1]
        if (x - sx) ** 2 + (y - sy) ** 2 <= (r * 1.05) ** 2:
            colour = tuple(c * 0.72 for c in colour)
    for ball in BALLS:
        shaded = shade_ball(x, y, ball)
        if shaded is not None:
            colour = shaded
    return (colour[0], colour[1], colour[2], 1.0)


def draw(size):
    rows = []
    n = supersample(size)
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            if acc[3] > 0:
                row += bytes(int(round(255 * min(1.0, c / acc[3]))) for c in acc[:3])
            else:
                row += b"\x00\x00\x00"
            row.append(int(round(255 * alpha)))
        rows.append(bytes(row))
    return rows


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out_dir, name, stamp = sys.argv[1], sys.argv[2], sys.argv[3]
    for size in SIZES:
        folder = os.path.join(out_dir, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(pngfile.encode(draw(size), size, size, 4))
    with open(stamp, "w") as f:
        f.write("icons\n")


if __name__ == "__main__":
    main()
