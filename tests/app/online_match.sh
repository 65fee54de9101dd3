#!/bin/sh
# Two devices play online through a real bocce-matchmaker on loopback: the host lists no match,
# creates one and waits; the guest is started once the match is listed, lists it, joins it, and
# both play a whole autoplayed match through the service's relay. Both must report the same
# rounds and the same winner. With "redis", two instances of the service share one redis-server
# (started here on a free loopback port, its files in WORKDIR): the host creates its match on the
# first instance and the guest lists and joins through the second.
# With "guest-leaves", the guest is killed once the host has reported its first round: the host
# must end in "DisconnectedScene" (exit code 1) with the points it gained paid into its profile.
# Usage: online_match.sh BOCCE MATCHMAKER WORKDIR [redis|guest-leaves]
set -u
bin=$1
service=$2
dir=$3
mode=${4:-memory}
rm -rf "$dir"
mkdir -p "$dir/host" "$dir/guest"
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}
# Waits (at most 10 s) for PATTERN in FILE; prints the line.
await_line() {
  timeout 10 tail -n +1 -f "$1" | grep -m 1 "$2"
}
 # Headless games run unpaced, many times faster than a person plays: the seats' caps are
# raised to match (the defaults fit a paced game).
start_service() {  # NAME [FLAGS...]; sets $port (not in a subshell, so that its pid is kept)
  name=$1
  shift
  : >"$dir/$name.out"  # so that await_line finds it even before the service has opened it
  "$service" --port 0 --relay-packets-per-second 1000000 --relay-bytes-per-second 1000000000 "$@" \
    >"$dir/$name.out" 2>"$dir/$name.err" &
  pids="$pids $!"
  line=$(await_line "$dir/$name.out" "listening") || { echo "$name did not start"; cat "$dir/$name.err"; exit 1; }
  port=$(echo "$line" | sed 's/.*http \([0-9]*\).*/\1/')
}

if [ "$mode" = redis ]; then
  redisPort=$(free_port)
  mkdir -p "$dir/redis"
  redis-server --port "$redisPort" --bind 127.0.0.1 --dir "$dir/redis" --save "" --appendonly no \
    >"$dir/redis.log" 2>&1 &
  pids="$pids $!"
  for i in $(seq 1 200); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $redisPort), 0.2)" 2>/dev/null && break
    sleep 0.05
  done
  start_service first --redis "redis://127.0.0.1:$redisPort" --instance first
  hostPort=$port
  start_service second --redis "redis://127.0.0.1:$redisPort" --instance second
  guestPort=$port
else
  start_service service
  hostPort=$port
  guestPort=$hostPort
fi

"$bin" --headless --autoplay --match online --matchmaker "http://127.0.0.1:$hostPort" --data-dir "$dir/host" \
  --seed 11 --log-level info >"$dir/host.out" 2>"$dir/host.err" &
host=$!
# The guest starts once the host's match is on the list (seen through the guest's instance).
listed=0
for i in $(seq 1 200); do
  if python3 -c "import json,sys,urllib.request; r=urllib.request.urlopen('http://127.0.0.1:$guestPort/matches?pageSize=1', timeout=1); sys.exit(0 if json.load(r)['matches'] else 1)" 2>/dev/null; then
    listed=1
    break
  fi
  sleep 0.05
done
if [ "$listed" -ne 1 ]; then
  echo "the host's match never appeared on the list"
  kill "$host"
  cat "$dir/host.out"; tail -n 20 "$dir/host.err"
  exit 1
fi
"$bin" --headless --autoplay --match online --matchmaker "http://127.0.0.1:$guestPort" --data-dir "$dir/guest" \
  --seed 12 --log-level info >"$dir/guest.out" 2>"$dir/guest.err" &
guest=$!
if [ "$mode" = guest-leaves ]; then
  if ! timeout 60 tail -n +1 -f "$dir/host.out" | grep -q -m 1 '^round 1'; then
    echo "the host never finished a round"
    kill "$host" "$guest"
    exit 1
  fi
  kill -9 "$guest"
  wait "$host"
  hostStatus=$?
  status=0
  [ "$hostStatus" -eq 1 ] || { echo "host exit code $hostStatus, not 1"; status=1; }
  grep -q '^disconnected' "$dir/host.out" || { echo "the host did not reach DisconnectedScene"; status=1; }
  # What the scene paid is in the profile: the points gained with the online award, or nothing
  # when nothing was gained.
  paid=$(sed -n 's/^disconnected: paid \([0-9]*\) points$/\1/p' "$dir/host.out")
  points=$("$bin" --profile-show --data-dir "$dir/host" | python3 -c 'import json,sys; print(json.load(sys.stdin)["Points"])')
  [ -n "$paid" ] && [ "$points" = "$paid" ] || { echo "the scene paid '$paid' points, the profile holds $points"; status=1; }
  [ "$paid" = 0 ] || [ "$paid" -ge 100 ] 2>/dev/null || { echo "$paid points paid: not the online award and more"; status=1; }
  if [ "$status" -ne 0 ]; then
    cat "$dir/host.out"; grep -v '^\[info\]' "$dir/host.err" | tail -n 20
  else
    echo "host after its guest left: $(tail -n 1 "$dir/host.out"), profile points $points"
  fi
  exit "$status"
fi
wait "$host"
hostStatus=$?
wait "$guest"
guestStatus=$?

# The service's closing line tells what its relay carried.
cleanup
pids=""
status=0
if [ "$hostStatus" -ne 0 ] || [ "$guestStatus" -ne 0 ]; then
  echo "exit codes: host $hostStatus, guest $guestStatus"
  status=1
fi
grep -E '^(round|winner|both sides ready)' "$dir/host.out" >"$dir/host.rounds"
grep -E '^(round|winner|both sides ready)' "$dir/guest.out" >"$dir/guest.rounds"
if ! tail -n 1 "$dir/host.rounds" | grep -q '^winner: \(host\|guest\)'; then
  echo "the host's last report is not a winner between the two devices"
  status=1
fi
if grep -q 'playing the computer' "$dir/host.out" "$dir/guest.out"; then
  echo "a side played the computer instead of the other device"
  status=1
fi
if ! grep -q 'MatchMaker_MatchFound\|matchmaker: .*' "$dir/guest.out"; then
  echo "the guest reported no match making"
  status=1
fi
if ! diff "$dir/host.rounds" "$dir/guest.rounds"; then
  echo "host and guest reported different rounds"
  status=1
fi
if [ "$mode" = redis ] && ! grep -q 'Relay: match 1 seat 1 connected' "$dir/first.err"; then
  echo "the guest's seat was not carried by the first instance's relay"
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "--- host stdout"; cat "$dir/host.out"; echo "--- host stderr"; grep -v '^\[info\]' "$dir/host.err" | tail -n 30
  echo "--- guest stdout"; cat "$dir/guest.out"; echo "--- guest stderr"; grep -v '^\[info\]' "$dir/guest.err" | tail -n 30
else
  cat "$dir/guest.out"
  grep -h 'stopped' "$dir"/*.out 2>/dev/null
fi
exit "$status"
