#!/bin/sh
# A guest started before its host: its first attempt finds nobody and fails; it keeps trying, and
# once the host is up the two play a whole match. Both are autoplayed and must exit 0 and report
# the same rounds.
# Usage: lan_guest_before_host.sh BOCCE WORKDIR
set -u
bin=$1
dir=$2
port=$((20000 + ($$ + 7919) % 30000))
rm -rf "$dir"
mkdir -p "$dir/host" "$dir/guest"

"$bin" --headless --autoplay --match lan-join 127.0.0.1 --port "$port" --data-dir "$dir/guest" --seed 12 \
  --log-level info >"$dir/guest.out" 2>"$dir/guest.err" &
guest=$!
# The host starts only once the guest has heard that an attempt failed.
if ! timeout 20 tail -n +1 -f "$dir/guest.err" | grep -q -m 1 "ended (connect failed)"; then
  echo "the guest never heard that its attempt failed"
  kill "$guest" 2>/dev/null
  tail -n 20 "$dir/guest.err"
  exit 1
fi
"$bin" --headless --autoplay --match lan-host --port "$port" --data-dir "$dir/host" --seed 11 \
  --log-level warning >"$dir/host.out" 2>"$dir/host.err" &
host=$!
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
grep -q '^winner' "$dir/host.rounds" || { echo "the host reported no winner"; status=1; }
diff "$dir/host.rounds" "$dir/guest.rounds" || { echo "host and guest reported different rounds"; status=1; }
if [ "$status" -ne 0 ]; then
  echo "--- host"; cat "$dir/host.out"; tail -n 20 "$dir/host.err"
  echo "--- guest"; cat "$dir/guest.out"; grep -v '^\[info\]' "$dir/guest.err" | tail -n 20
else
  echo "attempts before the host was up: $(grep -c 'ended (connect failed)' "$dir/guest.err")"
  cat "$dir/host.rounds"
fi
exit "$status"
