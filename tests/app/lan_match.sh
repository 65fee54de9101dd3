#!/bin/sh
# Two devices on this machine: a LAN host and its guest, both autoplayed. They must play a whole
# match and report the same rounds and the same winner (and the same restarts, when the host's
# autoplayer is told to press Restart).
# Usage: lan_match.sh BOCCE WORKDIR [ORDER [HOST_FLAGS [GUEST_FLAGS [RESTARTS]]]]
#   ORDER: together (default): both start at once; guest-first: the guest starts alone, its first
#          attempt finds nobody and fails, it keeps trying, and the host starts once it has said so
#   HOST_FLAGS, GUEST_FLAGS: more flags for each side (one word each, split at spaces)
#   RESTARTS: how many restarts both must report (default 0)
set -u
bin=$1
dir=$2
order=${3:-together}
hostFlags=${4:-}
guestFlags=${5:-}
restarts=${6:-0}
# A port of its own per run, so that parallel test runs do not meet.
port=$((20000 + $$ % 30000))
rm -rf "$dir"
mkdir -p "$dir/host" "$dir/guest"

start_host() {
  # shellcheck disable=SC2086
  "$bin" --headless --autoplay --match lan-host --port "$port" --data-dir "$dir/host" --seed 11 \
    --log-level warning $hostFlags >"$dir/host.out" 2>"$dir/host.err" &
  host=$!
}
start_guest() {
  # shellcheck disable=SC2086
  "$bin" --headless --autoplay --match lan-join 127.0.0.1 --port "$port" --data-dir "$dir/guest" --seed 12 \
    --log-level "$1" $guestFlags >"$dir/guest.out" 2>"$dir/guest.err" &
  guest=$!
}

if [ "$order" = guest-first ]; then
  : >"$dir/guest.err"  # so that tail finds it even before the guest has opened it
  start_guest info
  if ! timeout 20 tail -n +1 -f "$dir/guest.err" | grep -q -m 1 "ended (connect failed)"; then
    echo "the guest never heard that its attempt failed"
    kill "$guest" 2>/dev/null
    tail -n 20 "$dir/guest.err"
    exit 1
  fi
  start_host
else
  start_host
  start_guest warning
fi
wait "$host"
hostStatus=$?
wait "$guest"
guestStatus=$?

status=0
if [ "$hostStatus" -ne 0 ] || [ "$guestStatus" -ne 0 ]; then
  echo "exit codes: host $hostStatus, guest $guestStatus"
  status=1
fi
# Each device learns both sides' ball sets once per match: at the start and after each restart.
grep -E '^(round|winner|match restarted|both sides ready)' "$dir/host.out" >"$dir/host.rounds"
grep -E '^(round|winner|match restarted|both sides ready)' "$dir/guest.out" >"$dir/guest.rounds"
for side in host guest; do
  n=$(grep -c '^match restarted' "$dir/$side.rounds")
  if [ "$n" -ne "$restarts" ]; then
    echo "the $side reported $n restarts, not $restarts"
    status=1
  fi
  n=$(grep -c '^both sides ready' "$dir/$side.rounds")
  if [ "$n" -ne $((restarts + 1)) ]; then
    echo "the $side saw both sides ready $n times, not $((restarts + 1))"
    status=1
  fi
done
# The restarted match is played to its end: a winner after the last restart.
if ! tail -n 1 "$dir/host.rounds" | grep -q '^winner'; then
  echo "the host's last report is not a winner"
  status=1
fi
if ! diff "$dir/host.rounds" "$dir/guest.rounds"; then
  echo "host and guest reported different rounds"
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "--- host stdout"; cat "$dir/host.out"; echo "--- host stderr"; tail -n 40 "$dir/host.err"
  echo "--- guest stdout"; cat "$dir/guest.out"; echo "--- guest stderr"; grep -v '^\[info\]' "$dir/guest.err" | tail -n 40
else
  [ "$order" = guest-first ] && echo "attempts before the host was up: $(grep -c 'ended (connect failed)' "$dir/guest.err")"
  cat "$dir/host.rounds"
fi
exit "$status"
