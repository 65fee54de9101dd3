#!/bin/sh
# Two devices on this machine: a LAN host and its guest, both autoplayed, started together.
# They must play a whole match and report the same rounds and the same winner (and the same
# restarts, when the host's autoplayer is told to press Restart).
# Usage: lan_match.sh BOCCE WORKDIR [HOST_FLAGS [GUEST_FLAGS [RESTARTS]]]
#   HOST_FLAGS, GUEST_FLAGS: more flags for each side (one word each, split at spaces)
#   RESTARTS: how many restarts both must report (default 0)
set -u
bin=$1
dir=$2
hostFlags=${3:-}
guestFlags=${4:-}
restarts=${5:-0}
# A port of its own per run, so that parallel test runs do not meet.
port=$((20000 + $$ % 30000))
rm -rf "$dir"
mkdir -p "$dir/host" "$dir/guest"

# shellcheck disable=SC2086
"$bin" --headless --autoplay --match lan-host --port "$port" --data-dir "$dir/host" --seed 11 \
  --log-level warning $hostFlags >"$dir/host.out" 2>"$dir/host.err" &
host=$!
# shellcheck disable=SC2086
"$bin" --headless --autoplay --match lan-join 127.0.0.1 --port "$port" --data-dir "$dir/guest" --seed 12 \
  --log-level warning $guestFlags >"$dir/guest.out" 2>"$dir/guest.err" &
guest=$!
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
if ! grep -q '^winner' "$dir/host.rounds"; then
  echo "the host reported no winner"
  status=1
fi
if ! diff "$dir/host.rounds" "$dir/guest.rounds"; then
  echo "host and guest reported different rounds"
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "--- host stdout"; cat "$dir/host.out"; echo "--- host stderr"; tail -n 40 "$dir/host.err"
  echo "--- guest stdout"; cat "$dir/guest.out"; echo "--- guest stderr"; tail -n 40 "$dir/guest.err"
else
  cat "$dir/host.rounds"
fi
exit "$status"
