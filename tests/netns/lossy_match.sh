#!/bin/sh
# A whole autoplayed LAN match between two network namespaces, first on a clean link, then on a
# bad one: the guest's link delays every packet by 100 ms with 50 ms of jitter, both ways (a VDE
# hub and wirefilter between the guest and the bridge), and each device drops 10 % of the UDP it
# receives (nftables on its input hook). Both sides must agree on every round and the winner;
# the times of both matches are printed.
# Usage: lossy_match.sh BOCCE WORKDIR
set -u
bin=$1
dir=$2
. "$(dirname "$0")/netns_lib.sh"
netns_require nft vde_switch wirefilter
trap netns_cleanup EXIT INT TERM
rm -rf "$dir"
mkdir -p "$dir"
netns_setup 2
hostIp=$(netns_ip 1)
status=0
fail() { echo "FAIL: $*"; status=1; }

# match NAME: plays one match, prints its wall time in ms as "NAME ms".
match() {
  run="$dir/$1"
  mkdir -p "$run/host" "$run/guest"
  started=$(netns_now_ms)
  netns_start 1 "$bin" --headless --autoplay --match lan-host --data-dir "$run/host" --seed 31 \
    --log-level info >"$run/host.out" 2>"$run/host.err"
  host=$NETNS_PID
  netns_start 2 "$bin" --headless --autoplay --match lan-join "$hostIp" --data-dir "$run/guest" --seed 32 \
    --log-level info >"$run/guest.out" 2>"$run/guest.err"
  guest=$NETNS_PID
  wait "$host"
  hostStatus=$?
  wait "$guest"
  guestStatus=$?
  took=$(($(netns_now_ms) - started))
  [ "$hostStatus" -eq 0 ] && [ "$guestStatus" -eq 0 ] || fail "$1: exit codes host $hostStatus, guest $guestStatus"
  grep -E '^(round|winner)' "$run/host.out" >"$run/host.rounds"
  grep -E '^(round|winner)' "$run/guest.out" >"$run/guest.rounds"
  grep -q '^winner' "$run/host.rounds" || fail "$1: the host reported no winner"
  diff "$run/host.rounds" "$run/guest.rounds" >/dev/null || fail "$1: host and guest reported different rounds"
  if [ "$status" -ne 0 ]; then
    echo "--- host"; cat "$run/host.out"; tail -n 20 "$run/host.err"
    echo "--- guest"; cat "$run/guest.out"; tail -n 20 "$run/guest.err"
  fi
  echo "$1 match: $took ms, $(grep -c '^round' "$run/host.rounds") rounds, $(grep '^winner' "$run/host.rounds")"
}

match clean

# The guest's link leaves the bridge for a bridge of its own with tap A; tap B sits on the test
# bridge. A VDE hub on each tap, and a wirefilter between the two hubs, carry its packets.
sw=$(netns_switch)
ip -n "$sw" link add delaybr type bridge
ip -n "$sw" link set delaybr up
ip -n "$sw" link set v2 nomaster
ip -n "$sw" link set v2 master delaybr
ip -n "$sw" tuntap add tapa mode tap
ip -n "$sw" tuntap add tapb mode tap
ip -n "$sw" link set tapa master delaybr
ip -n "$sw" link set tapb master br0
ip -n "$sw" link set tapa up
ip -n "$sw" link set tapb up
ip netns exec "$sw" vde_switch --daemon --hub --tap tapa --sock "$dir/vdea" </dev/null >"$dir/vdea.log" 2>&1
ip netns exec "$sw" vde_switch --daemon --hub --tap tapb --sock "$dir/vdeb" </dev/null >"$dir/vdeb.log" 2>&1
ip netns exec "$sw" setsid -f sh -c "sleep infinity | wirefilter -v $dir/vdea:$dir/vdeb -d 100+50" \
  </dev/null >"$dir/wirefilter.log" 2>&1
# Both devices lose a tenth of what they receive.
for i in 1 2; do
  netns_exec "$i" nft add table inet lossy
  netns_exec "$i" nft add chain inet lossy inp '{ type filter hook input priority 0; }'
  netns_exec "$i" nft add rule inet lossy inp 'meta l4proto udp numgen random mod 10 < 1 drop'
done

match lossy
exit "$status"
