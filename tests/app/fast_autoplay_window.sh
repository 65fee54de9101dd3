#!/bin/sh
# The menu's autoplayer in a window at --autoplay-speed 16 (several game frames of 1/60 s for each
# frame drawn, as the browser test plays) goes through the menu to a match and back, and plays
# the very match a headless run of the same seed plays: drawing fewer frames changes nothing of
# the game. The offscreen video driver stands in when there is no display.
# Exits 77 (skipped) when no window can be opened here.
# Usage: fast_autoplay_window.sh BOCCE OUTDIR
set -u
bin=$1
out=$2
rm -rf "$out"
mkdir -p "$out/headless" "$out/window"
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
flags="--autoplay --difficulty Easy --map 2 --seed 7 --log-level warning"

# shellcheck disable=SC2086
"$bin" --headless $flags --data-dir "$out/headless" >"$out/headless.out" 2>"$out/headless.err" || {
  echo "the headless run failed"; cat "$out/headless.out" "$out/headless.err"; exit 1
}
# shellcheck disable=SC2086
if ! "$bin" --autoplay-speed 16 $flags --data-dir "$out/window" >"$out/window.out" 2>"$out/window.err"; then
  if grep -q "no window" "$out/window.err"; then
    echo "no window can be opened here; skipped"
    exit 77
  fi
  echo "the window run failed"; cat "$out/window.out"; tail -n 30 "$out/window.err"; exit 1
fi
grep -q "back on the main menu" "$out/window.out" || { echo "the window run did not come back to the menu"; exit 1; }
grep -E "^(round|winner)" "$out/headless.out" >"$out/headless.rounds"
grep -E "^(round|winner)" "$out/window.out" >"$out/window.rounds"
[ -s "$out/headless.rounds" ] || { echo "the headless run played no round"; exit 1; }
if ! cmp -s "$out/headless.rounds" "$out/window.rounds"; then
  echo "the window run played another match:"; diff "$out/headless.rounds" "$out/window.rounds"; exit 1
fi
cat "$out/window.rounds"
