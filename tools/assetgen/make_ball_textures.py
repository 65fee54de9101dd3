#!/usr/bin/env python3
"""Draws the ball sets' textures and normal maps at build time.

    make_ball_textures.py OUT_DIR STAMP_FILE

Every set's look is written to OUT_DIR/Textures/Balls/NAME.png and its normal map to
OUT_DIR/Textures/Balls/NAME_nm.png, named by the resource paths the catalogue gives
("Textures/Balls/circle1" is OUT_DIR/Textures/Balls/circle1.png). STAMP_FILE is touched once every
file is in place, so the build runs this again only when the script changes.

The ball mesh maps its texture by longitude (u, 0..1 around the y axis) and latitude (v, 0 at the
south pole, 1 at the north pole), so every motif is drawn on the sphere itself: each texel is
turned back into a direction and tested against discs, rings and bands defined by directions. That
keeps circles round and bands even all the way to the poles, where a flat drawing would pinch.

What a set looks like follows its name: "circle" sets carry one or two large motifs, "circles"
sets many small ones, "cross" sets great-circle bands, "x" adds the two diagonal bands, and the
combined names combine them. The material tints the whole texture with the set's colour, so the
motifs differ by brightness first (they must survive the darkest tints) and by hue second; each
set's palette comes from a generator seeded by its name, so every run draws the same images.

Each set is drawn three times: plain (NAME.png, for the store and the pickers) and once per side of
a match, NAME_stripes.png for the host's side and NAME_dots.png for the other, so that two sides
playing the same set, or sets of colours a player cannot tell apart, still differ at a glance. The
side pattern is painted over the set's motifs as a near-black core inside a near-white rim: one of
the two survives every tint, from the palest to the darkest set. It is painted only, not engraved,
so the three share one normal map.

Python's standard library only: PNGs are written with zlib and struct.
"""

import colorsys
import concurrent.futures
import math
import os
import random
import struct
import sys
import zlib

import pngfile

WIDTH = 256
HEIGHT = 128
# Depth of an engraved motif in texels of the normal map's height field: enough to catch the
# light at the rim of a motif, not enough to look like a dent in the ball.
GROOVE_DEPTH = 1.6
# Soft edge of a motif, in radians on the unit sphere (about one texel at the equator).
EDGE = 2.0 * math.pi / WIDTH


def normalize(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / n, v[1] / n, v[2] / n)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


# Direction sets on which motifs are placed (vertices of the regular solids).
PHI = (1.0 + math.sqrt(5.0)) / 2.0
AXES = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
POLES = [(0, 1, 0), (0, -1, 0)]
SIDES = [(1, 0, 0), (-1, 0, 0)]
TETRA = [normalize(v) for v in [(1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)]]
CUBE = [normalize((x, y, z)) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
ICOSA = [normalize(v) for s1 in (-1, 1) for s2 in (-1, 1)
         for v in [(0, s1, s2 * PHI), (s1, s2 * PHI, 0), (s2 * PHI, 0, s1)]]
DODECA = CUBE + [normalize(v) for s1 in (-1, 1) for s2 in (-1, 1)
                 for v in [(0, s1 / PHI, s2 * PHI), (s1 / PHI, s2 * PHI, 0), (s2 * PHI, 0, s1 / PHI)]]
EQUATOR_6 = [(math.cos(a), 0.0, math.sin(a)) for a in [i * math.pi / 3.0 for i in range(6)]]

# Band normals: a band is the set of directions within its half-width of the great circle
# perpendicular to its normal.
CROSS_2 = [(1, 0, 0), (0, 0, 1)]
CROSS_3 = [(1, 0, 0), (0, 1, 0), (0, 0, 1)]
DIAGONALS = [normalize((1, 1, 0)), normalize((-1, 1, 0))]
EQUATOR = [(0, 1, 0)]


def disc(centres, radius, layer=1):
    return ("disc", centres, radius, 0.0, layer)


def ring(centres, radius, width, layer=1):
    return ("ring", centres, radius, width, layer)


def band(normals, half_width, layer=1):
    return ("band", normals, half_width, 0.0, layer)


def double_band(normals, half_width, gap, layer=1):
    return ("double", normals, half_width, gap, layer)


# Layer 1 draws in the set's motif colour, layer 2 in its accent colour; later motifs cover
# earlier ones.
PATTERNS = {
    "circle1": [disc(SIDES, 0.75), ring(SIDES, 0.95, 0.06, 2)],
    "circle2": [ring(POLES, 0.9, 0.14), disc(POLES, 0.35, 2)],
    "circles1": [disc(TETRA, 0.42)],
    "circles2": [ring(AXES, 0.42, 0.08), disc(AXES, 0.14, 2)],
    "circles3": [disc(CUBE, 0.3)],
    "circles4": [ring(CUBE, 0.34, 0.07, 2), disc(AXES, 0.18)],
    "circles5": [disc(ICOSA, 0.22)],
    "circles6": [ring(DODECA, 0.2, 0.05), disc(DODECA, 0.07, 2)],
    "cross1": [band(CROSS_2, 0.16)],
    "cross2": [band(CROSS_3, 0.09)],
    "cross3": [double_band(CROSS_2, 0.035, 0.12)],
    "cross4": [band(CROSS_2, 0.28), band(CROSS_2, 0.06, 2)],
    "cross5": [double_band(CROSS_3, 0.03, 0.09), band(EQUATOR, 0.04, 2)],
    "cross6": [band(EQUATOR, 0.32), band([(1, 0, 0)], 0.08, 2)],
    "cross7": [band(CROSS_3, 0.2), band(CROSS_3, 0.05, 2)],
    "crosscircle1": [band(CROSS_2, 0.1), ring(POLES, 0.5, 0.1, 2)],
    "crosscircle2": [band(EQUATOR, 0.12), disc(SIDES, 0.5, 2), ring(SIDES, 0.5, 0.05)],
    "crosscircles1": [band(CROSS_3, 0.07), disc(CUBE, 0.24, 2)],
    "crosscircles2": [double_band(CROSS_2, 0.03, 0.1), ring(EQUATOR_6, 0.28, 0.07, 2)],
    "crossx1": [band(CROSS_2, 0.1), band(DIAGONALS, 0.07, 2)],
    "crossxcircle1": [band(DIAGONALS, 0.09), band(CROSS_2, 0.06), disc(POLES, 0.42, 2)],
    "crossxcircle2": [band(CROSS_3, 0.05), band(DIAGONALS, 0.12, 2), ring(AXES, 0.3, 0.06)],
}


# The side patterns. Stripes: five parallel rings around the x axis, at these latitudes (radians)
# from its great circle, each this half-width. Dots: discs of this radius on a Fibonacci lattice of
# this many points, spread evenly and unlike any set's motif layout.
STRIPE_LATITUDES = [-1.0, -0.5, 0.0, 0.5, 1.0]
STRIPE_AXIS = (1.0, 0.0, 0.0)
STRIPE_HALF_WIDTH = 0.075
DOT_RADIUS = 0.17
DOT_COUNT = 26
# The rim around a pattern's core, in radians (a texel and a half at the equator).
PATTERN_RIM = 1.5 * 2.0 * math.pi / WIDTH
PATTERN_CORE = (0.07, 0.07, 0.08)
PATTERN_RIM_COLOUR = (0.96, 0.96, 0.94)


def fibonacci_points(count):
    golden = math.pi * (3.0 - math.sqrt(5.0))
    points = []
    for i in range(count):
        y = 1.0 - 2.0 * (i + 0.5) / count
        r = math.sqrt(max(0.0, 1.0 - y * y))
        points.append((r * math.cos(golden * i), y, r * math.sin(golden * i)))
    return points


DOT_CENTRES = fibonacci_points(DOT_COUNT)


def side_pattern_distance(kind, d):
    """Signed angular distance of direction d from the side pattern's core (negative inside)."""
    if kind == "stripes":
        latitude = math.asin(max(-1.0, min(1.0, dot(d, STRIPE_AXIS))))
        return min(abs(latitude - l) for l in STRIPE_LATITUDES) - STRIPE_HALF_WIDTH
    best = math.pi
    for c in DOT_CENTRES:
        best = min(best, math.acos(max(-1.0, min(1.0, dot(d, c)))))
    return best - DOT_RADIUS


def with_side_pattern(kind, d, c):
    dist = side_pattern_distance(kind, d)
    rim = smooth_inside(dist - PATTERN_RIM)
    c = tuple(c[i] + (PATTERN_RIM_COLOUR[i] - c[i]) * rim for i in range(3))
    core = smooth_inside(dist)
    return tuple(c[i] + (PATTERN_CORE[i] - c[i]) * core for i in range(3))


SIDE_PATTERNS = ["stripes", "dots"]


def smooth_inside(distance):
    """1 well inside a motif (distance < 0), 0 well outside, a soft edge between."""
    t = 0.5 - distance / EDGE
    if t <= 0.0:
        return 0.0
    if t >= 1.0:
        return 1.0
    return t * t * (3.0 - 2.0 * t)


def motif_coverage(motif, d):
    """How much of the direction d a motif covers (0..1)."""
    kind, dirs, size, extra, _ = motif
    best = 0.0
    for c in dirs:
        if kind in ("disc", "ring"):
            angle = math.acos(max(-1.0, min(1.0, dot(d, c))))
            dist = angle - size if kind == "disc" else abs(angle - size) - extra
        else:
            off = abs(math.asin(max(-1.0, min(1.0, dot(d, c)))))
            dist = off - size if kind == "band" else abs(off - extra) - size
        best = max(best, smooth_inside(dist))
        if best >= 1.0:
            break
    return best


def palette(name):
    """Base, motif and accent colours of a set, as 0..1 RGB, from a generator seeded by its name."""
    rnd = random.Random(zlib.crc32(name.encode("utf-8")))
    hue = rnd.random()
    base = colorsys.hls_to_rgb(hue, 0.9, rnd.uniform(0.15, 0.35))
    motif = colorsys.hls_to_rgb((hue + rnd.uniform(0.35, 0.65)) % 1.0, rnd.uniform(0.25, 0.38), rnd.uniform(0.45, 0.8))
    accent = colorsys.hls_to_rgb((hue + rnd.uniform(0.1, 0.25)) % 1.0, rnd.uniform(0.55, 0.7), rnd.uniform(0.5, 0.9))
    return base, motif, accent


def direction(x, y):
    """The direction on the ball of texel (x, y); y = 0 is the image's top row (north pole)."""
    u = (x + 0.5) / WIDTH
    theta = math.pi * (y + 0.5) / HEIGHT
    phi = 2.0 * math.pi * u
    s = math.sin(theta)
    return (s * math.sin(phi), math.cos(theta), s * math.cos(phi))


def texel_bytes(c):
    return bytes(int(round(max(0.0, min(1.0, v)) * 255.0)) for v in c)


def draw(name):
    """Returns the RGB rows of the texture, of each side pattern's texture (by kind) and of the
    normal map of one set."""
    motifs = PATTERNS[name]
    base, motif_colour, accent = palette(name)
    layer_colours = {1: motif_colour, 2: accent}
    colour_rows = []
    side_rows = {kind: [] for kind in SIDE_PATTERNS}
    height = [[0.0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        row = bytearray()
        sides = {kind: bytearray() for kind in SIDE_PATTERNS}
        for x in range(WIDTH):
            d = direction(x, y)
            c = base
            h = 0.0
            for m in motifs:
                cover = motif_coverage(m, d)
                if cover > 0.0:
                    lc = layer_colours[m[4]]
                    c = tuple(c[i] + (lc[i] - c[i]) * cover for i in range(3))
                    h = max(h, cover)
            height[y][x] = -GROOVE_DEPTH * h
            row += texel_bytes(c)
            for kind in SIDE_PATTERNS:
                sides[kind] += texel_bytes(with_side_pattern(kind, d, c))
        colour_rows.append(bytes(row))
        for kind in SIDE_PATTERNS:
            side_rows[kind].append(bytes(sides[kind]))
    normal_rows = []
    for y in range(HEIGHT):
        row = bytearray()
        up = height[max(0, y - 1)]
        down = height[min(HEIGHT - 1, y + 1)]
        for x in range(WIDTH):
            # u grows with x; v grows upwards, against the rows.
            du = (height[y][(x + 1) % WIDTH] - height[y][(x - 1) % WIDTH]) * 0.5
            dv = (up[x] - down[x]) * 0.5
            n = normalize((-du, -dv, 1.0))
            row += bytes(int(round((v * 0.5 + 0.5) * 255.0)) for v in n)
        normal_rows.append(bytes(row))
    return colour_rows, side_rows, normal_rows


def make(out_dir, name):
    colour_rows, side_rows, normal_rows = draw(name)
    pngfile.write_atomic(os.path.join(out_dir, name + ".png"), pngfile.encode(colour_rows, WIDTH, HEIGHT, 3))
    for kind, rows in side_rows.items():
        pngfile.write_atomic(os.path.join(out_dir, name + "_" + kind + ".png"), pngfile.encode(rows, WIDTH, HEIGHT, 3))
    pngfile.write_atomic(os.path.join(out_dir, name + "_nm.png"), pngfile.encode(normal_rows, WIDTH, HEIGHT, 3))
    return name


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    out_dir = os.path.join(argv[1], "Textures", "Balls")
    os.makedirs(out_dir, exist_ok=True)
    # Drawing is pure Python, one set per process; the build machine is shared, so at most four.
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for _ in pool.map(make, [out_dir] * len(PATTERNS), sorted(PATTERNS)):
            pass
    with open(argv[2], "w") as f:
        f.write("%d ball sets, %d textures each\n" % (len(PATTERNS), 2 + len(SIDE_PATTERNS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
