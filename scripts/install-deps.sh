#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with. Does nothing when all are present,
# so every make target can call it cheaply. With --fuzz it also installs clang and its fuzzer
# runtime (only `make fuzz` needs them); with --load wrk and nginx; with --web emscripten and
# chromium (`make web` and its browser test). dpkg-dev names the package's library dependencies
# (dpkg-shlibdeps) for `make package`; appstream validates its metadata in the tests.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache clang-format
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev libenet-dev nlohmann-json3-dev
  libglm-dev libstb-dev libvorbis-dev libfreetype-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libimgui-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0
  espeak-ng sox libsox-fmt-base fonts-dejavu-core python3
  fonts-comfortaa fonts-lato fonts-materialdesignicons-webfont
  iproute2 nftables vde2
  dpkg-dev appstream lintian desktop-file-utils
  libcpp-httplib-dev libhiredis-dev libssl-dev redis-server
)

for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    # The HTTP load tool and the static server the match-making service is measured beside
    # (`make matchmaker-attack`, tools/matchmaker_wrk.sh); nothing else needs them.
    --load) packages+=(wrk nginx-light) ;;
    # The browser build (`make web`): the compiler, fast_float for its older C++ library, the ENet
    # headers its sources match, and Debian's chromium with a DevTools client for its test.
    --web) packages+=(emscripten libfast-float-dev libenet-dev chromium python3-websocket) ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
