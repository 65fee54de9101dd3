#!/bin/sh
# Four devices on one network: h1 hosts and announces, h2 joins the first host it hears, h3
# listens, and h4 is a careless neighbour that announces what it should not. Checks:
#   - while h1 waits, h3 hears it once per announcement, and refuses every one of h4's bad
#     announcements (another device's address, another port, not JSON, cut short, a name too long,
#     too long, an odd length);
#   - h2 joins h1 (never the address h3's bad announcement names), and h1 never hears itself;
#   - once h2 has joined, h1 stops announcing and h3 hears nothing more;
#   - both play a whole autoplayed match and print the same rounds and winner.
# Usage: discovery_match.sh BOCCE PROBE WORKDIR
set -u
bin=$1
probe=$2
dir=$3
. "$(dirname "$0")/netns_lib.sh"
netns_require
trap netns_cleanup EXIT INT TERM
rm -rf "$dir"
mkdir -p "$dir/host" "$dir/guest"
netns_setup 4
hostIp=$(netns_ip 1)
status=0
fail() { echo "FAIL: $*"; status=1; }

netns_start 4 "$probe" rogue 60 "$(netns_ip 99)" >"$dir/rogue.out" 2>&1
netns_start 1 "$bin" --headless --autoplay --match lan-host --data-dir "$dir/host" --seed 11 --log-level info \
  >"$dir/host.out" 2>"$dir/host.err"
host=$NETNS_PID
netns_wait_for "$dir/host.out" "waiting for a player" 10 || fail "the host did not start"

netns_exec 3 "$probe" listen 3.5 >"$dir/probe-before.out" 2>&1
heard=$(grep -c "^heard .* $hostIp:55000$" "$dir/probe-before.out")
if [ "$heard" -lt 3 ] || [ "$heard" -gt 5 ]; then fail "h3 heard the waiting host $heard times in 3.5 s"; fi
grep -q "^heard Rogue" "$dir/probe-before.out" && fail "h3 accepted one of the bad announcements"
grep -q "refused 0 " "$dir/probe-before.out" && fail "h3 refused nothing"
grep -q "unparsable 0$" "$dir/probe-before.out" && fail "h3 reported no unparsable announcement"

netns_start 2 "$bin" --headless --autoplay --match lan-join --data-dir "$dir/guest" --seed 12 --log-level info \
  >"$dir/guest.out" 2>"$dir/guest.err"
guest=$NETNS_PID
netns_wait_for "$dir/guest.out" "^found " 10 || fail "the guest heard no host"
grep -q "^found .* at $hostIp:55000$" "$dir/guest.out" || fail "the guest did not join the host: $(grep '^found' "$dir/guest.out")"
netns_exec 3 "$probe" listen 3 >"$dir/probe-after.out" 2>&1
grep -q "^accepted 0 " "$dir/probe-after.out" || fail "h3 still heard the host after the guest joined"

wait "$host"
hostStatus=$?
wait "$guest"
guestStatus=$?
[ "$hostStatus" -eq 0 ] && [ "$guestStatus" -eq 0 ] || fail "exit codes: host $hostStatus, guest $guestStatus"
grep -q "MatchMaker broadcast stopped" "$dir/host.err" "$dir/host/bocce.log" 2>/dev/null ||
  fail "the host never said it stopped announcing"
grep -q "the host heard a host" "$dir/host.out" && fail "the host listed itself"
grep -E '^(round|winner)' "$dir/host.out" >"$dir/host.rounds"
grep -E '^(round|winner)' "$dir/guest.out" >"$dir/guest.rounds"
grep -q '^winner' "$dir/host.rounds" || fail "the host reported no winner"
diff "$dir/host.rounds" "$dir/guest.rounds" || fail "host and guest reported different rounds"

if [ "$status" -ne 0 ]; then
  for f in rogue.out probe-before.out probe-after.out host.out guest.out; do echo "--- $f"; cat "$dir/$f"; done
  echo "--- host stderr"; tail -n 30 "$dir/host.err"; echo "--- guest stderr"; tail -n 30 "$dir/guest.err"
else
  echo "h3 heard the waiting host $heard times in 3.5 s and nothing after the guest joined"
  cat "$dir/host.rounds"
fi
exit "$status"
