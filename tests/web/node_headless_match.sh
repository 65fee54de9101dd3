#!/bin/sh
# The browser build's game under node, headless: through the menu to a match against the computer
# and back (the menu's autoplayer), as `bocce --headless --autoplay` does on the desktop, ending
# with the game's exit code 0. Exits 77 (skipped) when the site has not been built.
# Usage: node_headless_match.sh NODE RUN_NODE_JS SITE
set -u
node=$1
runner=$2
site=$3
if [ ! -f "$site/bocce.wasm" ]; then
  echo "skipped: no browser build in $site (make web)"
  exit 77
fi
out=$("$node" --no-experimental-fetch "$runner" "$site" -- --headless --autoplay --difficulty Easy --map 2 \
  --seed 7 --log-level warning 2>&1)
rc=$?
printf '%s\n' "$out" | grep -E "^(round|winner|back on|bocce exited)" || true
[ "$rc" -eq 0 ] || { printf '%s\n' "$out" | tail -n 20; echo "exit code $rc"; exit 1; }
printf '%s' "$out" | grep -q "^winner:" || { echo "no match was played to its end"; exit 1; }
printf '%s' "$out" | grep -q "back on the main menu" || { echo "the run did not come back to the menu"; exit 1; }
