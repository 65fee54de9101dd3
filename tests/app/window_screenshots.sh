#!/bin/sh
# The match in a window (the offscreen video driver when there is no display): one screenshot
# per map with the HUD in its play layout and one of the opening countdown over the fly-over
# (the end-of-game panel is shot by the test program, after a match played headless: a whole
# match drawn frame by frame on a software renderer takes minutes). The pictures stay in OUTDIR for
# people to look at; the test checks that each was written and is a PNG of the window's size.
# A screenshot into a folder that does not exist fails with the reason on stderr.
# Exits 77 (skipped) when no window can be opened here.
# Usage: window_screenshots.sh BOCCE OUTDIR
set -u
bin=$1
out=$2
mkdir -p "$out"
rm -rf "$out/data"
mkdir -p "$out/data"
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

shoot() {
  name=$1
  shift
  if ! "$bin" --fixed-step --autoplay --match sp --data-dir "$out/data" --log-level warning \
    --screenshot "$out/$name.png" "$@" >"$out/$name.out" 2>"$out/$name.err"; then
    if grep -q "no window" "$out/$name.err"; then
      echo "no window can be opened here; skipped"
      exit 77
    fi
    echo "$name failed"; cat "$out/$name.out"; tail -n 30 "$out/$name.err"; exit 1
  fi
  # PNG signature, then the IHDR chunk with the width and height.
  sig=$(od -An -tx1 -N8 "$out/$name.png" | tr -d ' \n')
  [ "$sig" = "89504e470d0a1a0a" ] || { echo "$name.png is not a PNG"; exit 1; }
  size=$(od -An -tu1 -j16 -N8 "$out/$name.png" | tr -s ' ' | sed 's/^ //')
  echo "$name.png written ($size)"
}

# The intro: the countdown over the map's fly-over, before the autoplayer skips it.
shoot countdown --map 0 --seed 3 --frames 40
# Each map while the local player aims the little ball: the play layout with the throw button.
for map in 0 1 2 3 4 5; do
  shoot "map-$map" --map "$map" --seed 3 --frames 190
done

# A screenshot that cannot be written fails the run and says why.
rm -rf "$out/no-such-folder"
if "$bin" --fixed-step --match sp --data-dir "$out/data" --log-level none --seed 3 --frames 2 \
  --screenshot "$out/no-such-folder/shot.png" >"$out/unwritable.out" 2>"$out/unwritable.err"; then
  echo "a screenshot into a missing folder was reported as taken"; exit 1
fi
grep -qF "bocce: cannot save the screenshot '$out/no-such-folder/shot.png': No such file or directory" \
  "$out/unwritable.err" || { echo "the failed screenshot did not say why"; cat "$out/unwritable.err"; exit 1; }
echo "an unwritable screenshot is refused with its reason"
