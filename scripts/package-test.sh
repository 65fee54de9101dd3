#!/usr/bin/env bash
# Checks the three built .debs (bocce, bocce-data, bocce-matchmaker) with Debian's own tools
# (lintian on each, desktop-file-validate and appstreamcli on what they install: no error and no
# warning), installs them on this machine, plays an autoplayed match with the installed game from
# /usr/games in a fresh home (its profile and replay must land in the XDG data folder, its assets
# must come from the package's own folder), runs the service the way its systemd unit would,
# removes and purges the three and checks that every file they installed is gone. The packages
# are purged again on any failure or interruption, so that this machine is never left with them
# installed. Root only (dpkg); CI runs as root.
# Usage: package-test.sh [folder holding the .debs]   (default build/packages)
set -euo pipefail
cd "$(dirname "$0")/.."

where=${1:-build/packages}
[ -d "$where" ] || { echo "package-test: $where is not a folder (make package)"; exit 1; }
packages=(bocce-data bocce bocce-matchmaker)
debs=()
for package in "${packages[@]}"; do
  deb=$(ls -t "$where/${package}"_*.deb 2>/dev/null | head -n 1 || true)
  [ -n "$deb" ] && [ -f "$deb" ] || { echo "package-test: no ${package}_*.deb in $where (make package)"; exit 1; }
  debs+=("$deb")
done
[ "$(id -u)" -eq 0 ] || { echo "package-test: needs root for dpkg"; exit 1; }
is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "installed"; }
# Someone's own installed copy is not ours to replace or remove.
for package in "${packages[@]}"; do
  if is_installed "$package"; then
    echo "package-test: $package is already installed on this machine; not touching it"
    exit 1
  fi
done

work=$(mktemp -d)
installed=0
service_pid=
cleanup() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
  fi
  if [ "$installed" -eq 1 ]; then
    for package in bocce bocce-matchmaker bocce-data; do
      if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed\|config-files"; then
        echo "package-test: purging $package after a failure"
        dpkg --purge "$package" >/dev/null 2>&1 || dpkg --purge --force-all "$package" >/dev/null 2>&1 || true
      fi
    done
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

# Lintian says it would rather not run as root (a line on stderr); it checks the same as for any
# user.
for deb in "${debs[@]}"; do
  echo "== lintian $deb"
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian reports errors or warnings for $deb" "$work/lintian.log"
  cat "$work/lintian.log"
done

echo "== dpkg -i ${debs[*]}"
installed=1
dpkg -i "${debs[@]}" >"$work/install.log" 2>&1 || fail "dpkg -i failed" "$work/install.log"
# Every path the packages own, files and folders, as dpkg lists them.
for package in "${packages[@]}"; do
  dpkg-query -L "$package" >>"$work/owned"
done
[ -x /usr/games/bocce ] || fail "no /usr/games/bocce after installing"
[ -x /usr/games/bocce-matchmaker ] || fail "no /usr/games/bocce-matchmaker after installing"

# Built with the distribution's hardening: immediate binding, the stack protector and fortified
# libc calls in both programs.
for program in /usr/games/bocce /usr/games/bocce-matchmaker; do
  readelf -W -d --dyn-syms "$program" >"$work/elf"
  grep -q 'BIND_NOW' "$work/elf" || fail "$program is not linked with -z now"
  grep -q '__stack_chk_fail' "$work/elf" || fail "$program has no stack protector"
  grep -q '__[a-z_]*_chk@' "$work/elf" || fail "$program calls no fortified libc function"
done

echo "== desktop-file-validate, appstreamcli validate --pedantic"
desktop-file-validate /usr/share/applications/games.bocce.Bocce.desktop >"$work/desktop.log" 2>&1 ||
  fail "the installed desktop entry is not valid" "$work/desktop.log"
[ ! -s "$work/desktop.log" ] || fail "desktop-file-validate has remarks" "$work/desktop.log"
appstreamcli validate --no-net --pedantic /usr/share/metainfo/games.bocce.Bocce.metainfo.xml >"$work/appstream.log" 2>&1 ||
  fail "the installed AppStream metadata is not valid" "$work/appstream.log"
grep -q '^[WE]:' "$work/appstream.log" && fail "appstreamcli has warnings" "$work/appstream.log"
cat "$work/appstream.log"

echo "== /usr/games/bocce --version"
version=$(dpkg-deb -f "${debs[1]}" Version)
/usr/games/bocce --version | tee "$work/version" | grep -q "^bocce ${version%-*}$" ||
  fail "the installed game names another version than $version" "$work/version"
# The UI font is the system's DejaVu Sans, reached through the package's link.
font=/usr/share/bocce/assets/Fonts/Gohan.ttf
[ -L "$font" ] && [ -f "$font" ] || fail "the packaged UI font $font is not a link to a font that is there"
cmp -s "$font" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf || fail "the packaged UI font is not DejaVu Sans"
# roff writes a flag's minus signs as \-.
zcat /usr/share/man/man6/bocce.6.gz | grep -qF -- '\-\-autoplay' || fail "the game's manual page names no --autoplay"
zcat /usr/share/man/man6/bocce-matchmaker.6.gz | grep -qF -- '\-\-relay\-port' ||
  fail "the service's manual page names no --relay-port"

echo "== /usr/games/bocce --headless --autoplay --match sp --seed 7"
mkdir -p "$work/home"
# A fresh home, and no way back to the build tree's assets: the game must run from the package.
(cd "$work" && env -i PATH=/usr/games:/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
  /usr/games/bocce --headless --autoplay --match sp --seed 7 >"$work/match.out" 2>"$work/match.err") ||
  fail "the installed game failed" "$work/match.out" "$work/match.err"
grep -q '^winner: ' "$work/match.out" || fail "the installed game played no match to its end" "$work/match.out"
data="$work/home/.local/share/bocce"
grep -q "assets in /usr/share/bocce/assets" "$data/bocce.log" ||
  fail "the installed game did not read the package's assets" "$data/bocce.log"
if grep -q "Font .* not found\|No UI font" "$data/bocce.log"; then
  fail "the installed game found no UI font" "$data/bocce.log"
fi
[ -f "$data/settings.xml" ] || fail "no profile in the XDG data folder $data"
ls "$data"/replays/replay-*.json >/dev/null 2>&1 || fail "no replay in the XDG data folder $data"
/usr/games/bocce --headless --replay "$(ls "$data"/replays/replay-*.json | head -n 1)" --data-dir "$work/play" \
  --log-level warning >"$work/replay.out" 2>&1 || fail "the installed game's replay did not reproduce" "$work/replay.out"
cat "$work/match.out"

# systemd is not running here: the unit's ExecStart line is run the way the unit runs it, with
# the variables of its EnvironmentFile and as an unprivileged user that owns nothing on this
# machine, as DynamicUser=yes gives (a free uid in systemd's dynamic range, no groups).
unit=/lib/systemd/system/bocce-matchmaker.service
echo "== $unit"
grep -qx 'DynamicUser=yes' "$unit" || fail "the unit does not run the service as a dynamic user" "$unit"
[ ! -e /etc/systemd/system/multi-user.target.wants/bocce-matchmaker.service ] ||
  fail "installing enabled the service; it is to be off until enabled"
env_file=$(sed -n 's/^EnvironmentFile=//p' "$unit")
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[ -f "$env_file" ] || fail "the unit's EnvironmentFile $env_file is not there"
dynamic_uid=
for uid in $(seq 61184 65519); do
  if ! getent passwd "$uid" >/dev/null && ! getent group "$uid" >/dev/null && [ -z "$(find / -xdev -maxdepth 3 -uid "$uid" -print -quit 2>/dev/null)" ]; then
    dynamic_uid=$uid
    break
  fi
done
[ -n "$dynamic_uid" ] || fail "no free uid in the dynamic range"
# The EnvironmentFile's assignments, then the ExecStart line with its $VARIABLES expanded into
# words, as systemd expands an unbraced $VARIABLE.
(
  set -a
  # shellcheck disable=SC1090
  . "$env_file"
  set +a
  # shellcheck disable=SC2086
  eval "set -- $exec_start"
  # Port 0: the test must not collide with a service already on 8080.
  exec setpriv --reuid="$dynamic_uid" --regid="$dynamic_uid" --clear-groups --no-new-privs \
    env -i PATH=/usr/games:/usr/bin:/bin "$@" --port 0
) >"$work/service.out" 2>&1 &
service_pid=$!
for _ in $(seq 1 100); do
  grep -q '^bocce-matchmaker listening: http ' "$work/service.out" && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
port=$(sed -n 's/^bocce-matchmaker listening: http \([0-9]*\) .*/\1/p' "$work/service.out")
[ -n "$port" ] || fail "the service as its unit runs it did not start" "$work/service.out"
[ "$(ps -o uid= -p "$service_pid" | tr -d ' ')" = "$dynamic_uid" ] ||
  fail "the service does not run as the unprivileged user $dynamic_uid"
curl -fsS "http://127.0.0.1:$port/matches" >"$work/matches.json" 2>"$work/curl.err" ||
  fail "the running service did not answer GET /matches" "$work/curl.err" "$work/service.out"
kill -TERM "$service_pid"
wait "$service_pid" || fail "the service did not stop cleanly on SIGTERM" "$work/service.out"
service_pid=
grep -q '^bocce-matchmaker stopped' "$work/service.out" || fail "the service did not report its stop" "$work/service.out"
echo "service ran as uid $dynamic_uid on port $port and stopped on SIGTERM"

echo "== dpkg -r, dpkg --purge"
dpkg -r bocce bocce-matchmaker bocce-data >"$work/remove.log" 2>&1 || fail "dpkg -r failed" "$work/remove.log"
[ -f /etc/bocce-matchmaker.conf ] || fail "dpkg -r removed the service's configuration; only a purge may"
dpkg --purge bocce bocce-matchmaker bocce-data >"$work/purge.log" 2>&1 || fail "dpkg --purge failed" "$work/purge.log"
installed=0
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" >/dev/null 2>&1; then
    fail "dpkg still knows $package after the purge"
  fi
done
left=0
sort -u "$work/owned" >"$work/owned.sorted"
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  # Folders shared with other packages (/usr/share/icons/hicolor/...) rightly stay; anything else
  # the packages put there must be gone.
  if [ -e "$path" ] || [ -L "$path" ]; then
    if [ ! -d "$path" ] || { [ -z "$(dpkg-query -S "$path" 2>/dev/null)" ] &&
      { [ -z "$(ls -A "$path")" ] || [[ "$path" == /usr/share/bocce* ]]; }; }; then
      echo "left behind: $path"
      left=$((left + 1))
    fi
  fi
done <"$work/owned.sorted"
[ "$left" -eq 0 ] || fail "$left installed paths are still there after the purge"
for path in /usr/share/bocce /etc/bocce-matchmaker.conf "$unit" /usr/share/doc/bocce /usr/share/doc/bocce-data \
  /usr/share/doc/bocce-matchmaker; do
  [ ! -e "$path" ] || fail "$path is still there"
done
echo "package-test: checked, installed, played, served, removed and purged: $(grep -c . "$work/owned.sorted") paths, none left"
