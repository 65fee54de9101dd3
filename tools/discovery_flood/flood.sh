#!/bin/sh
# How much disk a flood of junk LAN announcements costs: a headless game listens for a host
# (--match lan-join without an address, as the lobby does) while a sender throws RATE junk
# datagrams a second at it for SECONDS: half with our header and an odd number of text bytes
# (refused by the engine's discovery), half our header with text that is not JSON (refused by
# the game's listener, which also sends an analytics event). Prints the sizes of bocce.log and
# analytics.jsonl (with their old copies) afterwards.
#
# Runs in a network namespace of its own (root, or a user namespace), so that the flood reaches
# nothing but the game it measures.
# Usage: flood.sh BOCCE [SECONDS] [RATE] [WORKDIR]
set -eu
bin=$(realpath "$1")
seconds=${2:-25}
rate=${3:-3000}
dir=${4:-/tmp/bocce-discovery-flood}
if [ -z "${BOCCE_FLOOD_INSIDE:-}" ]; then
  export BOCCE_FLOOD_INSIDE=1
  if [ "$(id -u)" -eq 0 ]; then
    exec unshare -n sh "$0" "$@"
  fi
  exec unshare -rn sh "$0" "$@"
fi
ip link set lo up
rm -rf "$dir"
mkdir -p "$dir/data"
"$bin" --headless --realtime --match lan-join --data-dir "$dir/data" >"$dir/game.out" 2>"$dir/game.err" &
game=$!
sleep 1
python3 - "$seconds" "$rate" <<'PY'
import socket, struct, sys, time
seconds, rate = float(sys.argv[1]), int(sys.argv[2])
header = struct.pack('<IHH', 0x43434F42, 1, 1)
junk = [header + b'a', header + 'not json'.encode('utf-16-le')]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sent, start = 0, time.monotonic()
while time.monotonic() - start < seconds:
    due = int((time.monotonic() - start) * rate)
    while sent < due:
        s.sendto(junk[sent % 2], ('127.0.0.1', 47777))
        sent += 1
    time.sleep(0.001)
print(f"sent {sent} junk datagrams in {seconds:.0f} s")
PY
kill -TERM "$game" 2>/dev/null || true
wait "$game" || true
size() { if [ -e "$1" ]; then stat -c %s "$1"; else echo 0; fi; }
echo "bocce.log $(size "$dir/data/bocce.log") bytes (old copy $(size "$dir/data/bocce.log.1"))"
echo "analytics.jsonl $(size "$dir/data/analytics.jsonl") bytes (old copy $(size "$dir/data/analytics.jsonl.1"))"
echo "log lines about refusals: $(grep -c 'refused\|does not parse' "$dir/data/bocce.log" || true)"
