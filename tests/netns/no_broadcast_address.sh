#!/bin/sh
# Two devices on a network whose addresses were added without a broadcast address (no `brd`):
# h1 hosts and announces, h2 listens. The host must announce on the network's broadcast address,
# computed from its address and netmask, so that h2 hears it at h1's address; it must not send
# the announcements to its own address, where nobody else hears them.
# Usage: no_broadcast_address.sh BOCCE PROBE WORKDIR
set -u
bin=$1
probe=$2
dir=$3
. "$(dirname "$0")/netns_lib.sh"
netns_require
trap netns_cleanup EXIT INT TERM
rm -rf "$dir"
mkdir -p "$dir/host"
NETNS_NO_BRD=1 netns_setup 2
hostIp=$(netns_ip 1)
status=0
fail() { echo "FAIL: $*"; status=1; }

ip -n "$(netns_name 1)" -4 addr show dev eth0 | grep -q " brd " && fail "the test network has a broadcast address"

netns_start 1 "$bin" --headless --match lan-host --data-dir "$dir/host" --seed 11 --log-level info \
  >"$dir/host.out" 2>"$dir/host.err"
host=$NETNS_PID
netns_wait_for "$dir/host.out" "waiting for a player" 10 || fail "the host did not start"

netns_exec 2 "$probe" listen 3.5 >"$dir/probe.out" 2>&1
heard=$(grep -c "^heard .* $hostIp:55000$" "$dir/probe.out")
[ "$heard" -ge 2 ] || fail "h2 heard the host $heard times in 3.5 s"
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null

if [ "$status" -ne 0 ]; then
  for f in probe.out host.out; do echo "--- $f"; cat "$dir/$f"; done
  echo "--- host stderr"; tail -n 30 "$dir/host.err"
else
  echo "h2 heard the host $heard times in 3.5 s on a network without broadcast addresses"
fi
exit "$status"
