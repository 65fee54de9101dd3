#!/bin/sh
# Plays many LAN matches (host and guest on this machine, tests/app/lan_match.sh) at once, to
# find timing faults that only show under load. Each pair has a time limit; the outputs of the
# pairs that failed or ran out of time are kept.
# Usage: lan-parallel-pairs.sh BOCCE OUTDIR [PAIRS [ROUNDS_OF_PAIRS [SECONDS [GUEST_FLAGS]]]]
set -u
bin=$1
out=$2
pairs=${3:-14}
waves=${4:-1}
limit=${5:-240}
guestFlags=${6:-}
here=$(dirname "$0")
rm -rf "$out"
mkdir -p "$out"
ok=0
failed=0
stalled=0
wave=1
while [ "$wave" -le "$waves" ]; do
  i=1
  while [ "$i" -le "$pairs" ]; do
    (
      timeout -k 5 "$limit" sh "$here/../tests/app/lan_match.sh" "$bin" "$out/w$wave-p$i" together "" "$guestFlags" 0 \
        >"$out/w$wave-p$i.log" 2>&1
      echo $? >"$out/w$wave-p$i.rc"
    ) &
    i=$((i + 1))
  done
  wait
  for rc in "$out"/w"$wave"-p*.rc; do
    name=${rc%.rc}
    code=$(cat "$rc")
    if [ "$code" -eq 0 ]; then
      ok=$((ok + 1))
      rm -rf "$name" "$name.log"
    elif [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
      stalled=$((stalled + 1))
      echo "stalled: $name"
    else
      failed=$((failed + 1))
      echo "failed ($code): $name"
    fi
  done
  wave=$((wave + 1))
done
echo "passed $ok, stalled $stalled, failed $failed of $((pairs * waves))"
