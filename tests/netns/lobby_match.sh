#!/bin/sh
# Three devices on one network, played through the menus with scripted taps (bocce_lobby_device):
# h1 and h2 host, h3 opens the local-network lobby, waits until it lists both hosts (each once,
# however often they announce), taps h1's entry; both reach the map choice, h3 sees the
# start button hidden and the map h1 picks, h1 starts, and both play a whole autoplayed match
# printing the same rounds and winner. h3 saves its lobby and its map choice as PNG.
# Usage: lobby_match.sh BOCCE LOBBY_DEVICE WORKDIR SCREENSHOT_DIR
set -u
bin=$1
device=$2
dir=$3
shots=$4
. "$(dirname "$0")/netns_lib.sh"
netns_require
trap netns_cleanup EXIT INT TERM
rm -rf "$dir"
mkdir -p "$dir/h1" "$dir/h2" "$dir/h3" "$shots"
netns_setup 3
status=0
fail() { echo "FAIL: $*"; status=1; }
map=2

netns_start 1 "$device" host "$dir/h1" "$map" >"$dir/h1.out" 2>"$dir/h1.err"
h1=$NETNS_PID
netns_start 2 "$bin" --headless --match lan-host --data-dir "$dir/h2" --log-level warning >"$dir/h2.out" 2>"$dir/h2.err"
h2=$NETNS_PID
netns_start 3 env SDL_AUDIODRIVER=dummy "$device" guest "$dir/h3" "$(netns_ip 1)" 2 \
  "$shots/lan-lobby-two-hosts.png" "$shots/lan-map-choice-guest.png" >"$dir/h3.out" 2>"$dir/h3.err"
h3=$NETNS_PID
wait "$h1"
h1Status=$?
wait "$h3"
h3Status=$?
kill "$h2" 2>/dev/null
[ "$h1Status" -eq 0 ] && [ "$h3Status" -eq 0 ] || fail "exit codes: host $h1Status, guest $h3Status"
grep -q "^listed 2 hosts" "$dir/h3.out" || fail "the guest did not list exactly the two hosts"
grep -q "^start button hidden" "$dir/h3.out" || fail "the guest was shown the start button"
grep -q "^start button shown" "$dir/h3.out" && fail "the guest was shown the start button"
grep -E '^(round|winner)' "$dir/h1.out" >"$dir/h1.rounds"
grep -E '^(round|winner)' "$dir/h3.out" >"$dir/h3.rounds"
grep -q '^winner' "$dir/h1.rounds" || fail "the host reported no winner"
diff "$dir/h1.rounds" "$dir/h3.rounds" || fail "host and guest reported different rounds"
echo "--- guest"; grep -vE '^(round|winner)' "$dir/h3.out"
if [ "$status" -ne 0 ]; then
  echo "--- host stdout"; cat "$dir/h1.out"; echo "--- host stderr"; tail -n 30 "$dir/h1.err"
  echo "--- guest stderr"; tail -n 30 "$dir/h3.err"
else
  cat "$dir/h1.rounds"
fi
exit "$status"
