#!/bin/sh
# A match recorded by the desktop build plays back exactly in the browser build, and one recorded
# by the browser build plays back exactly on the desktop: the same throws bring the balls to rest
# at the same bits, whichever build threw them. The browser build runs headless under node
# (tests/web/run_in_node.js), with a folder shared for the replays. Skipped (exit 77) when the
# browser build's site has not been built (`make web`) or node is missing.
# Usage: replay_across_builds.sh BOCCE SITE_DIR SOURCE_DIR WORKDIR
set -u
bin=$1
site=$2
src=$3
dir=$4
fail() { echo "$1"; shift; for f in "$@"; do echo "--- $f"; tail -n 30 "$f"; done; exit 1; }
rounds() { grep -E '^(round [0-9]+|winner):' "$1"; }
[ -f "$site/bocce.js" ] || { echo "no browser build at $site (make web builds it)"; exit 77; }
command -v node >/dev/null 2>&1 || { echo "no node here: the browser build cannot be run"; exit 77; }
rm -rf "$dir"
mkdir -p "$dir/shared"

browser() { node --no-experimental-fetch "$src/tests/web/run_in_node.js" "$site" "$dir/shared" -- "$@"; }

# Matches on three maps at two levels; each direction plays every one of them (seeds 5 and 7 came
# apart between the builds while each used its own C library's float trigonometry).
matches="5 Hard 0
7 Hard 0
8 Hard 2
9 Easy 3"
reproduced=0
while read -r seed level map; do
  # Desktop to browser.
  name=desktop-$seed
  "$bin" --headless --autoplay --match sp --seed "$seed" --difficulty "$level" --map "$map" --data-dir "$dir/$name" \
    --log-level warning >"$dir/$name.out" 2>&1 || fail "desktop recording $seed failed" "$dir/$name.out"
  replay=$(ls "$dir/$name"/replays/replay-*.json 2>/dev/null | head -n 1)
  [ -n "$replay" ] || fail "desktop match $seed left no replay" "$dir/$name.out"
  cp "$replay" "$dir/shared/$name.json"
  browser --headless --replay "/host/$name.json" --data-dir "/host/play-$name" --log-level warning \
    >"$dir/play-$name.out" 2>&1 || fail "the browser did not reproduce desktop match $seed" "$dir/play-$name.out"
  grep -q '^replay reproduced: ' "$dir/play-$name.out" || fail "the browser's playback of $seed said nothing" "$dir/play-$name.out"
  [ "$(rounds "$dir/$name.out")" = "$(rounds "$dir/play-$name.out")" ] ||
    fail "the browser played other rounds than desktop match $seed" "$dir/$name.out" "$dir/play-$name.out"

  # Browser to desktop.
  name=browser-$seed
  browser --headless --autoplay --match sp --seed "$seed" --difficulty "$level" --map "$map" --data-dir "/host/$name" \
    --log-level warning >"$dir/$name.out" 2>&1 || fail "browser recording $seed failed" "$dir/$name.out"
  replay=$(ls "$dir/shared/$name"/replays/replay-*.json 2>/dev/null | head -n 1)
  [ -n "$replay" ] || fail "browser match $seed left no replay in the shared folder" "$dir/$name.out"
  "$bin" --headless --replay "$replay" --data-dir "$dir/play-$name" --log-level warning >"$dir/play-$name.out" 2>&1 ||
    fail "the desktop did not reproduce browser match $seed" "$dir/play-$name.out"
  grep -q '^replay reproduced: ' "$dir/play-$name.out" || fail "the desktop's playback of $seed said nothing" "$dir/play-$name.out"
  [ "$(rounds "$dir/$name.out")" = "$(rounds "$dir/play-$name.out")" ] ||
    fail "the desktop played other rounds than browser match $seed" "$dir/$name.out" "$dir/play-$name.out"
  reproduced=$((reproduced + 2))
done <<MATCHES
$matches
MATCHES

echo "$reproduced replays reproduced across the builds, half of them each way:"
grep -h '^replay reproduced: ' "$dir"/play-*.out
