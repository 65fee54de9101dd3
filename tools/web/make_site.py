#!/usr/bin/env python3
"""Lays out the browser build's site beside the bocce.js and bocce.wasm the linker wrote there.

- game.data (+ game-data.js): the assets the first screen needs, packed by emscripten's
  file_packager: every source asset at /assets and the generated ones at /assets-generated, but
  for the music of the maps.
- music-<Kind>.data (+ .js): the music of one kind of map, fetched by the page the first time the
  game asks for that music (page.js), never at start.
- voices.data (+ .js): the spoken numbers and cheers of the match, fetched by the page once the
  first screen is up.
- index.html, page.js, sw.js (the service worker, told this build's cache name and files), the
  web app manifest and the icons of the generated icon set.
- sizes.json: every file's size raw and gzip-compressed, and what the first screen downloads.
"""
import argparse
import gzip
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys

FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
# The menu's music plays on the first screen; the others wait for their map.
FIRST_SCREEN_MUSIC = {"Menu"}
# What the page loads before the first frame.
FIRST_SCREEN = ["index.html", "page.js", "bocce.js", "bocce.wasm", "game-data.js", "game.data"]
ICON_SIZES = [48, 64, 128, 256]


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout + result.stderr)
        raise SystemExit(f"make_site: {' '.join(command[:3])} failed")


def pack(site, name, script, mounts, excludes=()):
    command = [sys.executable, FILE_PACKAGER, str(site / f"{name}.data"), f"--js-output={site / script}"]
    # Stamps are the build's bookkeeping, not assets.
    command += ["--exclude", "*.stamp", *excludes]
    command += ["--preload", *mounts]
    run(command)


def gzip_size(path):
    return len(gzip.compress(path.read_bytes(), compresslevel=9, mtime=0))


def write_manifest(site, version, icons):
    manifest = {
        "name": "Bocce",
        "short_name": "Bocce",
        "description": "3D bocce against the computer",
        "start_url": "./index.html",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#16324a",
        "theme_color": "#16324a",
        "version": version,
        "icons": [{"src": icon, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
                  for size, icon in icons],
    }
    (site / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, type=pathlib.Path)
    parser.add_argument("--source-assets", required=True, type=pathlib.Path)
    parser.add_argument("--generated-assets", required=True, type=pathlib.Path)
    parser.add_argument("--icons", required=True, type=pathlib.Path)
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--version", required=True)
    parser.add_argument("--stamp", required=True, type=pathlib.Path)
    args = parser.parse_args()
    site, gen = args.site, args.generated_assets
    music = gen / "Sounds" / "Music"
    later = sorted(p.name for p in music.iterdir() if p.is_dir() and p.name not in FIRST_SCREEN_MUSIC)

    for old in list(site.glob("*.data")) + list(site.glob("*-data.js")) + list(site.glob("music-*.js")):
        old.unlink()
    # file_packager's excludes match paths as it walks them, from the folder given.
    voices = gen / "Sounds" / "Voices"
    pack(site, "game", "game-data.js", [f"{args.source_assets}@/assets", f"{gen}@/assets-generated"],
         [str(music / kind) for kind in later] + [str(voices)])
    pack(site, "voices", "voices.js", [f"{voices}@/assets-generated/Sounds/Voices"])
    for kind in later:
        pack(site, f"music-{kind}", f"music-{kind}.js", [f"{music / kind}@/assets-generated/Sounds/Music/{kind}"])

    for name in ["index.html", "page.js"]:
        shutil.copyfile(args.page / name, site / name)
    icons = []
    (site / "icons").mkdir(exist_ok=True)
    for size in ICON_SIZES:
        found = list((args.icons / "hicolor" / f"{size}x{size}" / "apps").glob("*.png"))
        if found:
            shutil.copyfile(found[0], site / "icons" / f"icon-{size}.png")
            icons.append((size, f"icons/icon-{size}.png"))
    write_manifest(site, args.version, icons)

    # The service worker caches exactly this build's files under a name made of their content:
    # a new build is a new cache, which replaces the old one when it takes over.
    files = sorted(str(p.relative_to(site)) for p in site.rglob("*")
                   if p.is_file() and p.name not in ("sw.js", "sizes.json", "site.stamp"))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode())
        digest.update((site / name).read_bytes())
    cache = f"bocce-{args.version}-{digest.hexdigest()[:12]}"
    sw = (args.page / "sw.js").read_text()
    sw = sw.replace("@CACHE_NAME@", cache).replace("@FILES@", json.dumps(["./"] + files))
    (site / "sw.js").write_text(sw)

    sizes = {name: {"bytes": (site / name).stat().st_size, "gzip": gzip_size(site / name)}
             for name in files + ["sw.js"]}
    first = sum(sizes[name]["gzip"] for name in FIRST_SCREEN if name in sizes)
    report = {"cache": cache, "files": sizes, "firstScreenGzipBytes": first,
              "wasmBytes": sizes["bocce.wasm"]["bytes"]}
    (site / "sizes.json").write_text(json.dumps(report, indent=2) + "\n")
    print(f"make_site: first screen {first / 1e6:.2f} MB gzip, wasm {report['wasmBytes'] / 1e6:.2f} MB, cache {cache}")
    args.stamp.write_text(cache + "\n")


if __name__ == "__main__":
    main()
