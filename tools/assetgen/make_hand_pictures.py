#!/usr/bin/env python3
"""Draws the tutorial's pointing hand at build time.

    make_hand_pictures.py OUT_DIR STAMP_FILE

Writes OUT_DIR/Textures/Tutorial/HandNormal.png (the hand at rest, index finger up) and
OUT_DIR/Textures/Tutorial/HandPressed.png (the same hand pressing: the finger a little shorter,
the hand a shade darker and a ring where the fingertip touches), then touches STAMP_FILE.

The fingertip is at (FINGERTIP_U, 1 - FINGERTIP_V_FROM_TOP) of the picture in both pictures, so
the game can place the hand by its fingertip. Shapes are signed distances (capsules and rounded
boxes) in picture pixels, filled white with a dark outline so the hand reads over the bright
court and the dark HUD alike, and anti-aliased over one pixel. Python's standard library only.
"""

import math
import os
import sys

import pngfile

WIDTH = 96
HEIGHT = 128
# Where the fingertip touches, in pixels from the left and from the top.
TIP_X = 34.0
TIP_Y = 6.0
OUTLINE = 3.0
INK = (0.12, 0.12, 0.14)


def capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def hand(px, py, pressed):
    # Pressing pushes the finger 6 px into the hand; the tip stays where it touches.
    base = TIP_Y + (40.0 if pressed else 46.0)
    shapes = [
        capsule(px, py, TIP_X, TIP_Y + 8.0, TIP_X, base + 20.0, 8.0),  # index finger
        rounded_box(px, py, 52.0, base + 36.0, 30.0, 26.0, 12.0),  # palm and folded fingers
        capsule(px, py, 18.0, base + 28.0, 30.0, base + 46.0, 7.5),  # thumb
        capsule(px, py, 40.0, base + 60.0, 64.0, base + 70.0, 12.0),  # wrist
    ]
    return min(shapes)


def knuckles(px, py, pressed):
    # The creases between the folded fingers: short lines on the palm.
    base = TIP_Y + (40.0 if pressed else 46.0)
    lines = [capsule(px, py, x, base + 14.0, x, base + 26.0, 1.0) for x in (50.0, 62.0, 74.0)]
    return min(lines)


def coverage(distance):
    return max(0.0, min(1.0, 0.5 - distance))


def draw(pressed):
    skin = 0.86 if pressed else 1.0
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        py = y + 0.5
        for x in range(WIDTH):
            px = x + 0.5
            d = hand(px, py, pressed)
            outer = coverage(d - OUTLINE)
            inner = coverage(d)
            crease = coverage(knuckles(px, py, pressed)) * inner
            fill = inner * (1.0 - crease)
            r = INK[0] * (1.0 - fill) + skin * fill
            g = INK[1] * (1.0 - fill) + skin * fill
            b = INK[2] * (1.0 - fill) + (skin * 0.97) * fill
            a = outer
            if pressed:
                # The touch: a ring around the fingertip, drawn where the hand is not.
                ring = abs(math.hypot(px - TIP_X, py - TIP_Y) - 5.5) - 1.5
                touch = coverage(ring) * (1.0 - outer)
                r, g, b = (r * a + 1.0 * touch) / max(a + touch, 1e-6), (g * a + 0.85 * touch) / max(
                    a + touch, 1e-6), (b * a + 0.2 * touch) / max(a + touch, 1e-6)
                a = min(1.0, a + touch)
            row += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a))
        rows.append(bytes(row))
    return rows


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    out_dir = os.path.join(argv[1], "Textures", "Tutorial")
    os.makedirs(out_dir, exist_ok=True)
    pngfile.write_atomic(os.path.join(out_dir, "HandNormal.png"), pngfile.encode(draw(False), WIDTH, HEIGHT, 4))
    pngfile.write_atomic(os.path.join(out_dir, "HandPressed.png"), pngfile.encode(draw(True), WIDTH, HEIGHT, 4))
    with open(argv[2], "w") as f:
        f.write("2 hand pictures\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
