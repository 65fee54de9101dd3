#!/bin/sh
# Three recorded matches play back the same rounds and winner headless; a replay whose stored
# hash or throw no longer matches says which throw is the first to differ and exits 1; a replay
# leaves the profile as it was. With "window SEED DIFFICULTY MAP" instead: one match recorded and
# played back in an offscreen window at 8x (exit 77, skipped, when no window can be opened), in
# the window size remembered from last time.
# Usage: replay_matches.sh BOCCE WORKDIR [window SEED DIFFICULTY MAP]
set -u
bin=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
fail() { echo "$1"; shift; for f in "$@"; do echo "--- $f"; tail -n 30 "$f"; done; exit 1; }
rounds() { grep -E '^(round [0-9]+|winner):' "$1"; }

if [ "${3:-}" = window ]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  "$bin" --view court --screenshot "$dir/probe.png" --data-dir "$dir/probe" --log-level none >/dev/null 2>&1 ||
    { echo "no offscreen window here"; exit 77; }
  "$bin" --headless --autoplay --match sp --seed "$4" --difficulty "$5" --map "$6" --data-dir "$dir/rec" \
    --log-level warning >"$dir/rec.out" 2>"$dir/rec.err" || fail "recording failed" "$dir/rec.out" "$dir/rec.err"
  replay=$(ls "$dir"/rec/replays/replay-*.json 2>/dev/null | head -n 1)
  [ -n "$replay" ] || fail "the match left no replay" "$dir/rec.out"
  # A small window, as the player left it last time: the software renderer draws a quarter of
  # the default's pixels, and the window's size is remembered across runs.
  mkdir -p "$dir/win"
  printf '{"width": 640, "height": 360, "fullscreen": false}\n' >"$dir/win/window.json"
  "$bin" --replay "$replay" --replay-speed 8 --data-dir "$dir/win" --log-level info \
    >"$dir/win.out" 2>"$dir/win.err" || fail "the window replay failed" "$dir/win.out" "$dir/win.err"
  grep -q "bocce starting: window" "$dir/win/bocce.log" || fail "the replay did not run in a window" "$dir/win/bocce.log"
  [ "$(rounds "$dir/rec.out")" = "$(rounds "$dir/win.out")" ] || fail "the window replay played other rounds" "$dir/rec.out" "$dir/win.out"
  grep -q '^replay reproduced: ' "$dir/win.out" || fail "the window replay did not reproduce" "$dir/win.out"
  grep -q '"width":640' "$dir/win/window.json" || fail "the window's size was not kept" "$dir/win/window.json"
  cat "$dir/win.out"
  exit 0
fi

n=0
for match in "7 Medium 0" "8 Hard 2" "9 Easy 3"; do
  set -- $match
  n=$((n + 1))
  data="$dir/rec$n"
  "$bin" --headless --autoplay --match sp --seed "$1" --difficulty "$2" --map "$3" --data-dir "$data" \
    --log-level warning >"$dir/rec$n.out" 2>"$dir/rec$n.err" || fail "recording $n failed" "$dir/rec$n.out" "$dir/rec$n.err"
  replay=$(ls "$data"/replays/replay-*.json 2>/dev/null | head -n 1)
  [ -n "$replay" ] || fail "match $n left no replay in $data/replays" "$dir/rec$n.out"
  cp "$replay" "$dir/match$n.json"
  "$bin" --headless --replay "$dir/match$n.json" --data-dir "$dir/play$n" --log-level warning \
    >"$dir/play$n.out" 2>"$dir/play$n.err" || fail "headless replay $n failed" "$dir/play$n.out" "$dir/play$n.err"
  grep -q '^winner: ' "$dir/play$n.out" || fail "replay $n has no winner" "$dir/play$n.out"
  [ "$(rounds "$dir/rec$n.out")" = "$(rounds "$dir/play$n.out")" ] || fail "replay $n played other rounds" "$dir/rec$n.out" "$dir/play$n.out"
  grep -q '^replay reproduced: ' "$dir/play$n.out" || fail "replay $n did not say it reproduced" "$dir/play$n.out"
  # A replay is not recorded again.
  [ ! -d "$dir/play$n/replays" ] || fail "playing replay $n recorded a new one"
done

# The fifth throw's stored hash is changed: the replay plays on but names throw 5.
python3 - "$dir/match1.json" "$dir/hash5.json" "$dir/aim10.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
h = json.loads(json.dumps(r))
h["throws"][4]["restHash"] = "0123456789abcdef"
json.dump(h, open(sys.argv[2], "w"))
# The tenth throw goes elsewhere, as if an older build had aimed it differently.
a = json.loads(json.dumps(r))
a["throws"][9]["aim"][0] += 0.5
json.dump(a, open(sys.argv[3], "w"))
PY
"$bin" --headless --replay "$dir/hash5.json" --data-dir "$dir/play-hash5" --log-level warning >"$dir/hash5.out" 2>&1
[ $? -eq 1 ] || fail "a replay with a wrong hash did not exit 1" "$dir/hash5.out"
grep -q '^replay does not reproduce: throw 5 (round 1) differs' "$dir/hash5.out" || fail "the wrong hash was not named as throw 5" "$dir/hash5.out"
"$bin" --headless --replay "$dir/aim10.json" --data-dir "$dir/play-aim10" --log-level warning >"$dir/aim10.out" 2>&1
[ $? -eq 1 ] || fail "a replay with a moved throw did not exit 1" "$dir/aim10.out"
grep -q '^replay does not reproduce: throw 10 ' "$dir/aim10.out" || fail "the moved throw was not named as throw 10" "$dir/aim10.out"

# A file that is not a replay is refused with the reason.
printf '{"format": 1}' >"$dir/broken.json"
"$bin" --headless --replay "$dir/broken.json" --data-dir "$dir/play-broken" >"$dir/broken.out" 2>&1
[ $? -eq 1 ] || fail "a broken replay did not exit 1" "$dir/broken.out"
grep -q "cannot play the replay .*missing \"build\"" "$dir/broken.out" || fail "a broken replay gave no reason" "$dir/broken.out"

# Played back in the data folder it was recorded in, a replay changes nothing of the profile
# (its points and coins were earned once).
cp "$dir/rec1/settings.xml" "$dir/settings-before.xml"
"$bin" --headless --replay "$dir/match1.json" --data-dir "$dir/rec1" --log-level warning >"$dir/same-dir.out" 2>&1 ||
  fail "the replay in the recording's folder failed" "$dir/same-dir.out"
cmp -s "$dir/settings-before.xml" "$dir/rec1/settings.xml" || fail "the replay changed the profile"
[ "$(ls "$dir"/rec1/replays | wc -l)" -eq 1 ] || fail "the replay was recorded again"

cat "$dir/play1.out"
