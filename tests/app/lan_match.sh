#!/bin/sh
# Two devices on this machine: a LAN host and its guest, both autoplayed. They must play a whole
# match and report the same rounds and the same winner.
# Usage: lan_match.sh BOCCE WORKDIR [guest-first]
# By default both start together. With guest-first the guest starts alone: its first attempt
# finds nobody and fails, it keeps trying, and the host starts once the guest has said so.
set -u
bin=$1
dir=$2
order=${3:-together}
# A port of its own per run, so that parallel test runs do not meet.
port=$((20000 + $$ % 30000))
rm -rf "$dir"
mkdir -p "$dir/host" "$dir/guest"

start_host() {
  "$bin" --headless --autoplay --match lan-host --port "$port" --data-dir "$dir/host" --seed 11 \
    --log-level warning >"$dir/host.out" 2>"$dir/host.err" &
  host=$!
}
start_guest() {
  "$bin" --headless --autoplay --match lan-join 127.0.0.1 --port "$port" --data-dir "$dir/guest" --seed 12 \
    --log-level "$1" >"$dir/guest.out" 2>"$dir/guest.err" &
  guest=$!
}

if [ "$order" = guest-first ]; then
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
grep -E '^(round|winner)' "$dir/host.out" >"$dir/host.rounds"
grep -E '^(round|winner)' "$dir/guest.out" >"$dir/guest.rounds"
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
  echo "--- guest stdout"; cat "$dir/guest.out"; echo "--- guest stderr"; grep -v '^\[info\]' "$dir/guest.err" | tail -n 40
else
  [ "$order" = guest-first ] && echo "attempts before the host was up: $(grep -c 'ended (connect failed)' "$dir/guest.err")"
  cat "$dir/host.rounds"
fi
exit "$status"
