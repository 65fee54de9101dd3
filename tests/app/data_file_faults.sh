#!/bin/sh
# The real executable against what may sit, in the data folder, under the name of a file the
# game appends to or replaces: a FIFO that nobody reads, a folder, and a symbolic-link loop, in
# place of "bocce.log", "analytics.jsonl" and the iOS keychain's temporary file. Each match ends
# promptly with exit code 0 and leaves the thing as it was; a game left at its menu with a FIFO
# as its log ends on SIGTERM. Then a profile that cannot be saved (a read-only data folder):
# the match exits non-zero and says why.
# Usage: data_file_faults.sh BOCCE WORKDIR
set -u
bin=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
status=0
fail() { echo "FAIL: $*"; status=1; }

match() { echo --headless --autoplay --match sp --difficulty Hard --seed 5 --log-level warning; }

# plant KIND PATH: a FIFO, a folder or a link loop under the name.
plant() {
  case $1 in
    fifo) mkfifo "$2" ;;
    folder) mkdir -p "$2/inside" ;;
    loop) ln -s "$2.other" "$2" && ln -s "$2" "$2.other" ;;
  esac
}
# still KIND PATH: the thing is still there, unchanged.
still() {
  case $1 in
    fifo) [ -p "$2" ] ;;
    folder) [ -d "$2/inside" ] ;;
    loop) [ -L "$2" ] && [ "$(readlink "$2")" = "$2.other" ] ;;
  esac
}

for name in bocce.log analytics.jsonl keychain.json.tmp; do
  for kind in fifo folder loop; do
    case_dir="$dir/$name-$kind"
    mkdir -p "$case_dir"
    # The keychain belongs to the iOS path.
    [ "$name" = keychain.json.tmp ] && echo '{"platform": "ios"}' >"$case_dir/services.json"
    plant "$kind" "$case_dir/$name"
    # At most 20 s, then SIGTERM, and SIGKILL 5 s later: a process stuck in open() may not end
    # on SIGTERM.
    timeout -k 5 20 "$bin" $(match) --data-dir "$case_dir" >"$case_dir.out" 2>"$case_dir.err"
    rc=$?
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
      fail "$name as a $kind: still running after 20 s"
    elif [ "$rc" -ne 0 ]; then
      fail "$name as a $kind: exit code $rc"; tail -n 5 "$case_dir.err"
    fi
    grep -q "^winner: " "$case_dir.out" || { fail "$name as a $kind: no match was played"; tail -n 5 "$case_dir.out"; }
    still "$kind" "$case_dir/$name" || fail "$name as a $kind: it was changed"
    [ -f "$case_dir/settings.xml" ] || fail "$name as a $kind: the profile was not saved"
  done
done

# A FIFO as the log of a game that waits at its menu for ever (a window would; --realtime and
# no end keep the headless one going): SIGTERM ends it, with exit code 0.
mkdir -p "$dir/menu"
mkfifo "$dir/menu/bocce.log"
"$bin" --headless --realtime --match sp --difficulty Hard --seed 5 --log-level warning --data-dir "$dir/menu" \
  >"$dir/menu.out" 2>"$dir/menu.err" &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the game with a FIFO as its log ended by itself"
kill -TERM "$pid"
waited=0
while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 10 ]; do sleep 1; waited=$((waited + 1)); done
if kill -0 "$pid" 2>/dev/null; then
  fail "SIGTERM did not end the game with a FIFO as its log"
  kill -KILL "$pid"
fi
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "the game with a FIFO as its log ended with $rc after SIGTERM"

# A profile that cannot be saved: the data folder is read-only to the game (root writes
# anywhere, so as root the game runs as nobody in a user namespace).
mkdir -p "$dir/readonly"
as_other=""
if [ "$(id -u)" -eq 0 ]; then
  if unshare -U true 2>/dev/null; then as_other="unshare -U"; else echo "no user namespace here; read-only case skipped"; fi
fi
if [ "$(id -u)" -ne 0 ] || [ -n "$as_other" ]; then
  chmod 555 "$dir/readonly"
  timeout -k 5 60 $as_other "$bin" $(match) --data-dir "$dir/readonly" >"$dir/readonly.out" 2>"$dir/readonly.err"
  rc=$?
  chmod 755 "$dir/readonly"
  [ "$rc" -eq 1 ] || fail "a match whose profile could not be saved ended with $rc, expected 1"
  grep -qF "bocce: the profile could not be saved: " "$dir/readonly.err" ||
    { fail "no reason given for the unsaved profile"; tail -n 5 "$dir/readonly.err"; }
fi
[ "$status" -eq 0 ] && echo "FIFOs, folders and link loops left alone; an unsaved profile reported"
exit "$status"
