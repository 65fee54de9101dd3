#!/bin/sh
# An autoplayed single-player match from the command line plays to a winner, prints a line per
# round, exits 0, and the same seed plays the same match again, also when the run starts by
# setting a damaged profile aside and saving a fresh one.
# Usage: sp_match_repeats.sh BOCCE WORKDIR
set -u
bin=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir/a" "$dir/b" "$dir/c" "$dir/d"
# c and d play at Medium: with this seed the match is long and close, so a single draw taken
# by something other than the game changes the lines it prints.
printf 'not a profile' >"$dir/d/settings.xml"
for run in a b c d; do
  difficulty=Hard
  case $run in c | d) difficulty=Medium ;; esac
  if ! "$bin" --headless --autoplay --match sp --difficulty "$difficulty" --seed 7 --data-dir "$dir/$run" \
    --log-level warning >"$dir/$run.out" 2>"$dir/$run.err"; then
    echo "run $run failed"; cat "$dir/$run.out"; tail -n 40 "$dir/$run.err"; exit 1
  fi
done
grep -q '^round 1: ' "$dir/a.out" || { echo "no round lines"; cat "$dir/a.out"; exit 1; }
grep -q '^winner: ' "$dir/a.out" || { echo "no winner"; cat "$dir/a.out"; exit 1; }
diff "$dir/a.out" "$dir/b.out" || { echo "the same seed played another match"; exit 1; }
[ -f "$dir/d/settings.xml.damaged" ] || { echo "the damaged profile was not kept"; exit 1; }
diff "$dir/c.out" "$dir/d.out" || { echo "after a damaged profile, the same seed played another match"; exit 1; }
cat "$dir/a.out"
