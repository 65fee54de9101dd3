#!/usr/bin/env python3
"""Writes the font fuzzer's seed: a TrueType font of a few hundred bytes with the tables the
loader and the glyph renderer use (cmap, glyf, head, hhea, hmtx, kern, loca, maxp, name, post),
so that mutations reach the glyph outlines rather than the font's size limits.

Usage: make_font_seed.py OUT"""
import struct
import sys


def glyph(points, end_points):
    """A simple glyph: on-curve points, one contour per entry of end_points."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", len(end_points), min(xs), min(ys), max(xs), max(ys))
    data += b"".join(struct.pack(">H", e) for e in end_points)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes([0x01] * len(points))  # on curve, 2-byte coordinates
    px = py = 0
    for x, _ in points:
        data += struct.pack(">h", x - px)
        px = x
    for _, y in points:
        data += struct.pack(">h", y - py)
        py = y
    if len(data) % 2:
        data += b"\0"
    return data


def cmap(mapping):
    """Format 4, one segment per character and the closing 0xFFFF segment."""
    codes = sorted(mapping)
    segments = [(c, c, (mapping[c] - c) & 0xFFFF) for c in codes] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * n, 0, 2 * n, 2, 0, 0)
    sub += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    sub += b"".join(struct.pack(">H", s[0]) for s in segments)
    sub += b"".join(struct.pack(">H", s[2]) for s in segments)
    sub += b"\0\0" * n
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def name_table(family):
    text = family.encode("utf-16-be")
    records = [(1, len(text)), (2, len(b"\0R\0e\0g\0u\0l\0a\0r"))]
    strings = text + "Regular".encode("utf-16-be")
    data = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    offset = 0
    for name_id, length in records:
        data += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, length, offset)
        offset += length
    return data + strings


def main(out):
    glyphs = [
        b"",  # .notdef, empty
        glyph([(0, 0), (300, 700), (600, 0)], [2]),  # A: a triangle
        glyph([(50, -200), (50, 500), (450, 500), (450, -200), (150, -100), (350, -100), (350, 400), (150, 400)],
              [3, 7]),  # g: a square with a hole
    ]
    glyf = b""
    loca = []
    for g in glyphs:
        loca.append(len(glyf))
        glyf += g
    loca.append(len(glyf))
    tables = {
        b"cmap": cmap({ord("A"): 1, ord("g"): 2}),
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                             -200, -200, 600, 700, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 650, 0, 0, 600, 1, 0, 0,
                             0, 0, 0, 0, 0, 3),
        b"hmtx": struct.pack(">HhHhHh", 500, 0, 650, 0, 500, 50),
        b"loca": b"".join(struct.pack(">I", o) for o in loca),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 8, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"name": name_table("Seed"),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    # kern subtable: version 0, length, coverage 1 (horizontal); nPairs 1, searchRange 6,
    # entrySelector 0, rangeShift 0, then the pair (1, 2) and its value.
    tables[b"kern"] = struct.pack(">HH", 0, 1) + struct.pack(">HHHHHHHHHh", 0, 20, 1, 1, 6, 0, 0, 1, 2, -40)
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    directory = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, len(tags) * 16 - 128)
    body = b""
    for tag in tags:
        data = tables[tag]
        checksum = sum(struct.unpack(">%dI" % ((len(data) + 3) // 4), data + b"\0" * (-len(data) % 4))) & 0xFFFFFFFF
        directory += struct.pack(">4sIII", tag, checksum, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    with open(out, "wb") as f:
        f.write(directory + body)


if __name__ == "__main__":
    main(sys.argv[1])
