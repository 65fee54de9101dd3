#!/usr/bin/env bash
# Installs the built .deb on this machine, plays an autoplayed match with the installed game from
# /usr/bin in a fresh home (its profile and replay must land in the XDG data folder, its assets
# must come from the package's own folder), removes the package and checks that every file it
# installed is gone. The package is removed again on any failure or interruption, so that this
# machine is never left with it installed. Root only (dpkg); CI runs as root.
# Usage: package-test.sh [DEB or folder holding it]   (default build/packages)
set -euo pipefail
cd "$(dirname "$0")/.."

where=${1:-build/packages}
if [ -d "$where" ]; then
  deb=$(ls -t "$where"/bocce_*.deb 2>/dev/null | head -n 1 || true)
else
  deb=$where
fi
[ -n "$deb" ] && [ -f "$deb" ] || { echo "package-test: no bocce_*.deb in $where (make package)"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "package-test: needs root for dpkg"; exit 1; }
package=$(dpkg-deb -f "$deb" Package)
# Someone's own installed copy is not ours to replace or remove.
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed"; then
  echo "package-test: $package is already installed on this machine; not touching it"
  exit 1
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ] && dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed"; then
    echo "package-test: removing $package after a failure"
    dpkg -r "$package" >/dev/null 2>&1 || dpkg --purge --force-all "$package" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "package-test: $1"
  shift
  for f in "$@"; do echo "--- $f"; tail -n 40 "$f"; done
  exit 1
}

echo "== dpkg -i $deb"
installed=1
dpkg -i "$deb" >"$work/install.log" 2>&1 || fail "dpkg -i failed" "$work/install.log"
# Every path the package owns, files and folders, as dpkg lists them.
dpkg-query -L "$package" >"$work/owned"
[ -x /usr/bin/bocce ] || fail "no /usr/bin/bocce after installing"

echo "== /usr/bin/bocce --version"
/usr/bin/bocce --version | tee "$work/version" | grep -q "^bocce $(dpkg-deb -f "$deb" Version)$" ||
  fail "the installed game names another version" "$work/version"

echo "== /usr/bin/bocce --headless --autoplay --match sp --seed 7"
mkdir -p "$work/home"
# A fresh home, and no way back to the build tree's assets: the game must run from the package.
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
  /usr/bin/bocce --headless --autoplay --match sp --seed 7 >"$work/match.out" 2>"$work/match.err") ||
  fail "the installed game failed" "$work/match.out" "$work/match.err"
grep -q '^winner: ' "$work/match.out" || fail "the installed game played no match to its end" "$work/match.out"
data="$work/home/.local/share/bocce"
grep -q "assets in /usr/share/bocce/assets" "$data/bocce.log" ||
  fail "the installed game did not read the package's assets" "$data/bocce.log"
[ -f "$data/settings.xml" ] || fail "no profile in the XDG data folder $data"
ls "$data"/replays/replay-*.json >/dev/null 2>&1 || fail "no replay in the XDG data folder $data"
/usr/bin/bocce --headless --replay "$(ls "$data"/replays/replay-*.json | head -n 1)" --data-dir "$work/play" \
  --log-level warning >"$work/replay.out" 2>&1 || fail "the installed game's replay did not reproduce" "$work/replay.out"
cat "$work/match.out"

echo "== dpkg -r $package"
dpkg -r "$package" >"$work/remove.log" 2>&1 || fail "dpkg -r failed" "$work/remove.log"
installed=0
left=0
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  # Folders shared with other packages (/usr/share/icons/hicolor/...) rightly stay; anything else
  # the package put there must be gone.
  if [ -e "$path" ] && { [ ! -d "$path" ] || [ -z "$(dpkg-query -S "$path" 2>/dev/null)" ]; }; then
    if [ ! -d "$path" ] || [ -z "$(ls -A "$path")" ] || [[ "$path" == /usr/share/bocce* ]]; then
      echo "left behind: $path"
      left=$((left + 1))
    fi
  fi
done <"$work/owned"
[ "$left" -eq 0 ] || fail "$left installed paths are still there after dpkg -r"
[ ! -e /usr/share/bocce ] || fail "/usr/share/bocce is still there"
echo "package-test: installed, played, removed: $(grep -c . "$work/owned") paths, none left"
