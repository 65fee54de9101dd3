#!/usr/bin/env python3
"""Checks that every file under src/ includes only the folders its layer may use.

Each line of the table names a folder of src/ and the folders its files may include; a folder
below another (match/hud below match) belongs to the first line whose folder is its prefix.
Prints each wrong include as FILE:LINE and exits with 1 when there is one.
"""
import pathlib
import re
import sys

# folder      what it may include (from the bottom of the game up; the match-making
#             service is a second program on the engine alone)
LAYERS = """
engine        engine
services      engine services
economy       engine services economy
net           engine services economy net
match         engine services economy net match
scenes        engine services economy net match scenes
app           engine services economy net match scenes app
matchmaker    engine matchmaker
"""

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z_][\w]*)/')


def read_table():
    table = {}
    for line in LAYERS.strip().splitlines():
        folder, *allowed = line.split()
        table[folder] = set(allowed)
    return table


def main():
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    table = read_table()
    known = set(table)
    wrong = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        parts = path.relative_to(src).parts
        folder = parts[0] if len(parts) > 1 else None
        if folder not in table:
            print(f"{path.relative_to(src.parent)}: in no layer (add its folder to scripts/check-layers.py)")
            wrong += 1
            continue
        for number, text in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(text)
            if not match or match.group(1) not in known:
                continue
            if match.group(1) not in table[folder]:
                print(f"{path.relative_to(src.parent)}:{number}: {folder}/ may not include "
                      f"{match.group(1)}/: {text.strip()}")
                wrong += 1
    if wrong:
        print(f"error: {wrong} include(s) against the layers (table in scripts/check-layers.py)", file=sys.stderr)
        return 1
    print(f"layers: every include under src/ follows the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
