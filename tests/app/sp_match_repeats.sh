#!/bin/sh
# An autoplayed single-player match from the command line plays to a winner, prints a line per
# round, exits 0, and the same seed plays the same match again, also when the run starts by
# setting a damaged profile aside and saving a fresh one.
# Usage: sp_match_repeats.sh BOCCE WORKDIR
set -u
bin=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir/a" "$dir/b" "$dir/c"
printf 'not a profile' >"$dir/c/settings.xml"
for run in a b c; do
  if ! "$bin" --headless --autoplay --match sp --difficulty Hard --seed 7 --data-dir "$dir/$run" \
    --log-level warning >"$dir/$run.out" 2>"$dir/$run.err"; then
    echo "run $run failed"; cat "$dir/$run.out"; tail -n 40 "$dir/$run.err"; exit 1
  fi
done
grep -q '^round 1: ' "$dir/a.out" || { echo "no round lines"; cat "$dir/a.out"; exit 1; }
grep -q '^winner: ' "$dir/a.out" || { echo "no winner"; cat "$dir/a.out"; exit 1; }
diff "$dir/a.out" "$dir/b.out" || { echo "the same seed played another match"; exit 1; }
[ -f "$dir/c/settings.xml.damaged" ] || { echo "the damaged profile was not kept"; exit 1; }
diff "$dir/a.out" "$dir/c.out" || { echo "after a damaged profile, the same seed played another match"; exit 1; }
cat "$dir/a.out"
