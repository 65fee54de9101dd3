#!/usr/bin/env python3
"""Draws the tiling textures of the courts' surfaces and the little ball's marker at build time.

    make_surface_textures.py OUT_DIR STAMP_FILE

Each surface is written to OUT_DIR/Textures/Surfaces/NAME.png (the resource "Textures/Surfaces/NAME"),
256x256 and tiling in both directions: every noise below repeats with the tile. The surfaces are
grey: the material's colour tints them, so one sand serves every map's sand. Their mean brightness
is scaled to MEAN exactly, and the game lifts the tint by 1 / MEAN, so that a textured surface keeps
the brightness its plain colour had.

The marker, OUT_DIR/Textures/Markers/LittleBall.png, is a soft white glow with a bright ring and an
alpha channel, tinted by its material.

Python's standard library only: PNGs are written with zlib and struct. Every run draws the same
images (the generators are seeded by the surface's name).
"""

import math
import os
import random
import struct
import sys

import pngfile

SIZE = 256
# Mean brightness of every surface texture (0..1); the game divides by it (SurfaceTextures).
MEAN = 0.8
MARKER_SIZE = 64


def write_png(path, width, height, rows, channels):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pngfile.write_atomic(path, pngfile.encode(rows, width, height, channels))


class Noise:
    """Value noise on a grid of `period` cells across the tile, so it repeats with the tile."""

    def __init__(self, rng, period):
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        """x, y in tile units (0..1 is one tile)."""
        p = self.period
        fx, fy = x * p, y * p
        ix, iy = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - ix, fy - iy
        tx = tx * tx * (3 - 2 * tx)
        ty = ty * ty * (3 - 2 * ty)
        v = self.values
        a = v[iy % p][ix % p]
        b = v[iy % p][(ix + 1) % p]
        c = v[(iy + 1) % p][ix % p]
        d = v[(iy + 1) % p][(ix + 1) % p]
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty


def octaves(rng, periods):
    return [Noise(rng, p) for p in periods]


def fbm(layers, weights, x, y):
    return sum(w * n.at(x, y) for n, w in zip(layers, weights)) / sum(weights)


def sand(rng):
    """Packed sand: fine grain over soft patches, with scattered light and dark pebbles."""
    layers = octaves(rng, [4, 16, 64, 128])
    pebbles = {}
    for _ in range(420):
        px, py = rng.randrange(SIZE), rng.randrange(SIZE)
        shade = rng.choice([-0.22, -0.15, 0.12, 0.18])
        r = rng.choice([1, 1, 1, 2])
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if dx * dx + dy * dy <= r * r:
                    pebbles[((px + dx) % SIZE, (py + dy) % SIZE)] = shade
    grain = random.Random(rng.random())

    def value(x, y):
        u, v = x / SIZE, y / SIZE
        base = 0.78 + 0.18 * (fbm(layers, [3, 1.5, 1, 0.8], u, v) - 0.5) * 2
        base += (grain.random() - 0.5) * 0.10
        return base + pebbles.get((x, y), 0.0)

    return value


def grass(rng):
    """Mown grass: short blades along v, in lighter and darker stripes and clumps."""
    clumps = octaves(rng, [4, 8])
    blades = [Noise(rng, 32), Noise(rng, 128)]
    grain = random.Random(rng.random())

    def value(x, y):
        u, v = x / SIZE, y / SIZE
        clump = fbm(clumps, [2, 1], u, v)
        # Stretched along v: each blade is a streak a few texels long.
        blade = 0.5 * blades[0].at(u * 4, v) + 0.5 * blades[1].at(u * 2, v * 0.25)
        return 0.55 + 0.35 * clump + 0.35 * (blade - 0.5) + (grain.random() - 0.5) * 0.12

    return value


def wood(rng):
    """Floor planks along u: grain lines that wander, each plank its own shade, dark seams."""
    planks = 8
    shades = [0.85 + 0.3 * rng.random() for _ in range(planks)]
    offsets = [rng.random() for _ in range(planks)]
    wander = Noise(rng, 8)
    fibre = Noise(rng, 64)

    def value(x, y):
        u, v = x / SIZE, y / SIZE
        plank = int(v * planks) % planks
        within = v * planks - math.floor(v * planks)
        seam = 0.55 if within < 0.04 or within > 0.97 else 1.0
        # Plank ends: one butt joint per plank at its own place along u.
        end = (u + offsets[plank]) % 1.0
        seam = min(seam, 0.6 if end < 0.006 else 1.0)
        rings = math.sin((v * planks * 9 + 2.5 * wander.at(u, v + plank * 0.37)) * math.pi * 2)
        grain = 0.82 + 0.10 * rings + 0.10 * (fibre.at(u * 0.25, v * 4) - 0.5)
        return grain * shades[plank] * seam

    return value


def stone(rng):
    """Paving: slabs in courses of alternating joints, each slab its own shade, mottled."""
    rows, cols = 4, 4
    shades = [[0.85 + 0.25 * rng.random() for _ in range(cols)] for _ in range(rows)]
    mottle = octaves(rng, [8, 32, 128])

    def value(x, y):
        u, v = x / SIZE, y / SIZE
        r = int(v * rows) % rows
        shift = 0.5 / cols if r % 2 else 0.0
        c = int((u + shift) * cols) % cols
        fu = (u + shift) * cols - math.floor((u + shift) * cols)
        fv = v * rows - math.floor(v * rows)
        joint = min(fu, 1 - fu, fv, 1 - fv)
        mortar = 0.55 if joint < 0.02 else (0.8 if joint < 0.03 else 1.0)
        m = fbm(mottle, [2, 1, 0.6], u, v)
        return shades[r][c] * (0.7 + 0.45 * m) * mortar

    return value


def plaster(rng):
    """Painted plaster: faint, broad mottling and a fine roughness."""
    layers = octaves(rng, [4, 16, 128])
    grain = random.Random(rng.random())

    def value(x, y):
        u, v = x / SIZE, y / SIZE
        return 0.8 + 0.12 * (fbm(layers, [2, 1, 1], u, v) - 0.5) * 2 + (grain.random() - 0.5) * 0.05

    return value


def felt(rng):
    """A playing cloth or sports floor: even, with a fine woven roughness."""
    fine = Noise(rng, 128)
    broad = Noise(rng, 4)
    grain = random.Random(rng.random())

    def value(x, y):
        u, v = x / SIZE, y / SIZE
        weave = 0.04 * (1 if (x + y) % 2 else -1)
        return 0.8 + 0.12 * (fine.at(u, v) - 0.5) + 0.08 * (broad.at(u, v) - 0.5) + weave + (grain.random() - 0.5) * 0.06

    return value


SURFACES = {"Sand": sand, "Grass": grass, "Wood": wood, "Stone": stone, "Plaster": plaster, "Felt": felt}


def draw_surface(name, out_dir):
    rng = random.Random(name)
    value = SURFACES[name](rng)
    field = [[value(x, y) for x in range(SIZE)] for y in range(SIZE)]
    mean = sum(sum(r) for r in field) / (SIZE * SIZE)
    rows = []
    for r in field:
        row = bytearray()
        for v in r:
            g = max(0, min(255, int(round(v * MEAN / mean * 255))))
            row += bytes((g, g, g))
        rows.append(row)
    write_png(os.path.join(out_dir, "Textures", "Surfaces", name + ".png"), SIZE, SIZE, rows, 3)


def draw_marker(out_dir):
    """A glow that fades out towards the edge, a bright ring at two thirds and a lit centre."""
    rows = []
    c = (MARKER_SIZE - 1) / 2.0
    for y in range(MARKER_SIZE):
        row = bytearray()
        for x in range(MARKER_SIZE):
            r = math.hypot(x - c, y - c) / (MARKER_SIZE / 2.0)
            glow = max(0.0, 1.0 - r) ** 1.5 * 0.55
            ring = math.exp(-((r - 0.62) / 0.09) ** 2)
            alpha = min(1.0, glow + ring) if r < 1.0 else 0.0
            row += bytes((255, 255, 255, int(round(alpha * 255))))
        rows.append(row)
    write_png(os.path.join(out_dir, "Textures", "Markers", "LittleBall.png"), MARKER_SIZE, MARKER_SIZE, rows, 4)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out_dir, stamp = sys.argv[1], sys.argv[2]
    for name in SURFACES:
        draw_surface(name, out_dir)
    draw_marker(out_dir)
    with open(stamp, "w") as f:
        f.write("surfaces\n")


if __name__ == "__main__":
    main()
