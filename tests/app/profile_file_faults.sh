#!/bin/sh
# The real executable against what may sit under the profile's name in the data folder: a
# folder, a FIFO that nobody writes, and a whole profile the game may not read (mode 000, run
# as another user through a user namespace when the test runs as root). In each case the
# match and --profile-show end promptly with a clear message, nothing is thrown, and what was
# there is left exactly as it was.
# Usage: profile_file_faults.sh BOCCE WORKDIR
set -u
bin=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
status=0
fail() { echo "FAIL: $*"; status=1; }

# run NAME EXPECTED-CODE TEXT ARGS...: at most 20 s (then SIGTERM, and SIGKILL 5 s later, since
# a process stuck in open() may not end on SIGTERM), the exit code and a text on stderr.
run() {
  name=$1; want=$2; text=$3; shift 3
  timeout -k 5 20 "$@" >"$dir/$name.out" 2>"$dir/$name.err"
  rc=$?
  { [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; } && fail "$name: still running after 20 s"
  [ "$rc" -eq "$want" ] || fail "$name: exit code $rc, expected $want"
  grep -qF -- "$text" "$dir/$name.err" || { fail "$name: no '$text' on stderr"; tail -n 5 "$dir/$name.err"; }
}

match() { echo --headless --autoplay --match sp --difficulty Hard --seed 5 --log-level warning; }

# A folder under the name.
mkdir -p "$dir/folder/settings.xml/inside"
run folder-match 0 "cannot be read (it is a folder)" "$bin" $(match) --data-dir "$dir/folder"
run folder-show 1 "cannot be read: it is a folder" "$bin" --profile-show --data-dir "$dir/folder"
[ -d "$dir/folder/settings.xml/inside" ] || fail "the folder was changed"
ls "$dir/folder" | grep -q damaged && fail "a folder was taken for a damaged profile"

# A FIFO that nobody writes to: opening it for reading would wait for ever.
mkdir -p "$dir/fifo"
mkfifo "$dir/fifo/settings.xml"
run fifo-match 0 "cannot be read (it is a FIFO)" "$bin" $(match) --data-dir "$dir/fifo"
run fifo-show 1 "cannot be read: it is a FIFO" "$bin" --profile-show --data-dir "$dir/fifo"
[ -p "$dir/fifo/settings.xml" ] || fail "the FIFO was changed"

# A whole profile the game may not read.
mkdir -p "$dir/locked"
"$bin" $(match) --data-dir "$dir/locked" >/dev/null 2>&1 || fail "the first match did not run"
[ -f "$dir/locked/settings.xml" ] || fail "the first match saved no profile"
cp "$dir/locked/settings.xml" "$dir/locked.copy"
chmod 000 "$dir/locked/settings.xml"
chmod 777 "$dir/locked"
as_other=""
if [ "$(id -u)" -eq 0 ]; then
  # Root reads anything; a user namespace makes this process nobody, to whom mode 000 applies.
  if unshare -U true 2>/dev/null; then as_other="unshare -U"; else echo "no user namespace here; unreadable case skipped"; fi
fi
if [ "$(id -u)" -ne 0 ] || [ -n "$as_other" ]; then
  run locked-match 0 "cannot be read (Permission denied)" $as_other "$bin" $(match) --data-dir "$dir/locked"
  run locked-show 1 "cannot be read: Permission denied" $as_other "$bin" --profile-show --data-dir "$dir/locked"
  chmod 600 "$dir/locked/settings.xml"
  cmp -s "$dir/locked/settings.xml" "$dir/locked.copy" || fail "the unreadable profile was replaced"
  ls "$dir/locked" | grep -q damaged && fail "an unreadable profile was taken for a damaged one"
  "$bin" --profile-show --data-dir "$dir/locked" 2>/dev/null | grep -q '"GamesLost": 1\|"GamesWon": 1' ||
    fail "the profile no longer holds the first match"
fi
[ "$status" -eq 0 ] && echo "folder, FIFO and unreadable profile all left as they were"
exit "$status"
