#!/bin/sh
# A device that vanishes mid-match, on two devices in network namespaces: first the guest is
# killed (SIGKILL: no goodbye on the wire), then, in a second match, the host. Each time the
# device left behind must give up the connection, save its profile and go back to the main menu
# within 5 seconds of the kill. Both run at real speed so that "mid-match" lasts.
# Usage: lost_connection.sh BOCCE WORKDIR
set -u
bin=$1
dir=$2
. "$(dirname "$0")/netns_lib.sh"
netns_require
trap netns_cleanup EXIT INT TERM
rm -rf "$dir"
netns_setup 2
hostIp=$(netns_ip 1)
status=0
fail() { echo "FAIL: $*"; status=1; }

# play_and_kill VICTIM(host|guest) RUN
play_and_kill() {
  victim=$1
  run="$dir/$2"
  mkdir -p "$run/host" "$run/guest"
  netns_start 1 "$bin" --headless --realtime --autoplay --match lan-host --data-dir "$run/host" --seed 21 \
    --log-level info >"$run/host.out" 2>"$run/host.err"
  host=$NETNS_PID
  netns_start 2 "$bin" --headless --realtime --autoplay --match lan-join "$hostIp" --data-dir "$run/guest" --seed 22 \
    --log-level info >"$run/guest.out" 2>"$run/guest.err"
  guest=$NETNS_PID
  if ! netns_wait_for "$run/host.out" "^playing" 20 || ! netns_wait_for "$run/guest.out" "^playing" 20; then
    fail "$victim run: the match did not start"
    kill "$host" "$guest" 2>/dev/null
    return
  fi
  sleep 2
  if [ "$victim" = guest ]; then killed=$guest; survivor=$host; side=host; else killed=$host; survivor=$guest; side=guest; fi
  touch "$run/killed-at"
  killedAt=$(netns_now_ms)
  kill -9 "$killed"
  wait "$killed" 2>/dev/null
  if netns_wait_for "$run/$side.out" "^back at the main menu" 8; then
    backAt=$(netns_now_ms)
    took=$((backAt - killedAt))
    echo "$victim killed: the $side was back at the main menu after $took ms"
    [ "$took" -le 5000 ] || fail "the $side took $took ms to notice"
  else
    fail "the $side never went back to the main menu after the $victim was killed"
  fi
  wait "$survivor"
  survivorStatus=$?
  [ "$survivorStatus" -eq 1 ] || fail "the $side ended with $survivorStatus, not 1 (a lost connection)"
  [ "$run/$side/settings.xml" -nt "$run/killed-at" ] || fail "the $side did not save its profile after the loss"
  grep -q "winner" "$run/$side.out" && fail "the match was over before the kill: nothing was tested"
  if [ "$status" -ne 0 ]; then
    echo "--- $side stdout"; cat "$run/$side.out"; echo "--- $side stderr"; tail -n 30 "$run/$side.err"
  fi
}

play_and_kill guest guest-killed
play_and_kill host host-killed
exit "$status"
