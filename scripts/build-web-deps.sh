#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_mixer, Bullet, FreeType, libogg,
# libvorbis, ENet) for WebAssembly from Debian's own source packages, at the very versions the desktop
# build links (the installed -dev packages name them), into a prefix outside the checkout:
#
#   ${BOCCE_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bocce-web-deps}/<key>
#
# The key is made of those versions and the compiler's, so a new version builds a new prefix and
# an unchanged set is reused at once (offline). The prefix's versions.txt records what went in.
# Prints the prefix (alone on standard output; what it does goes to standard error).
#
# The sources come through a private apt configuration (its own source list with deb-src lines,
# its own lists and archives under a temporary folder): the machine's own apt sources are only
# read, never changed. Emscripten's "ports" are never used: they download at build time.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-4}"
cache_root="${BOCCE_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bocce-web-deps}"

# Source package, the -dev package whose version it must match.
sources=(
  "libogg libogg-dev"
  "libvorbis libvorbis-dev"
  "freetype libfreetype-dev"
  "bullet libbullet-dev"
  "libsdl2 libsdl2-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "enet libenet-dev"
)

version_of() {
  dpkg-query -W -f '${source:Version}' "$1" 2>/dev/null || true
}

manifest=""
for entry in "${sources[@]}"; do
  read -r src dev <<<"$entry"
  ver="$(version_of "$dev")"
  if [ -z "$ver" ]; then
    echo "build-web-deps: $dev is not installed (run scripts/install-deps.sh)" >&2
    exit 1
  fi
  manifest+="$src $ver"$'\n'
done
emcc_version="$(NODE_PATH=/usr/share/nodejs emcc --version 2>/dev/null | sed -n 1p)"
manifest+="emcc $emcc_version"$'\n'
# The way the libraries are configured below: raise it with every change there.
recipe=2
manifest+="recipe $recipe"$'\n'
key="$(printf '%s' "$manifest" | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"

# One build at a time per cache (two checkouts may ask at once): the second waits, then reuses.
mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
flock 9

if [ -f "$prefix/versions.txt" ]; then
  echo "build-web-deps: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/bocce-web-deps.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src" "$work/build"

# The distribution's suites as the machine knows them (bookworm, -updates, -security), as
# deb-src lines in a list of our own.
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
{
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename-updates main"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security $codename-security main"
} >"$work/apt/sources.list"
apt_private=(
  -o "Dir::Etc::sourcelist=$work/apt/sources.list" -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache::archives=$work/apt/archives"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1"
)
echo "build-web-deps: fetching the source packages" >&2
apt-get "${apt_private[@]}" -q update >"$work/apt-update.log" 2>&1 || {
  cat "$work/apt-update.log" >&2
  exit 1
}
for entry in "${sources[@]}"; do
  read -r src dev <<<"$entry"
  ver="$(version_of "$dev")"
  (cd "$work/src" && apt-get "${apt_private[@]}" -q source "$src=$ver" >"$work/src-$src.log" 2>&1) || {
    cat "$work/src-$src.log" >&2
    exit 1
  }
done

export NODE_PATH=/usr/share/nodejs
stage="$prefix.partial"
rm -rf "$stage"
mkdir -p "$stage"
# Configure checks run their test programs under node: 3.1.6 hands node a threads flag node 20
# refuses, and node 20's own fetch breaks its loader.
emulator="/usr/bin/node;--no-experimental-fetch"
common=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage"
  -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage"
  -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2"
)

source_dir() {
  find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -1
}

build() {
  local name="$1" dir="$2"
  shift 2
  local start=$SECONDS
  emcmake cmake -S "$dir" -B "$work/build/$name" "${common[@]}" "$@" >"$work/build-$name.log" 2>&1 &&
    cmake --build "$work/build/$name" -j "$jobs" >>"$work/build-$name.log" 2>&1 &&
    cmake --install "$work/build/$name" >>"$work/build-$name.log" 2>&1 || {
    tail -40 "$work/build-$name.log" >&2
    echo "build-web-deps: $name failed" >&2
    exit 1
  }
  echo "build-web-deps: $name built in $((SECONDS - start)) s" >&2
}

build libogg "$(source_dir libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build libvorbis "$(source_dir libvorbis)" -DOGG_ROOT="$stage" -DBUILD_TESTING=OFF
build freetype "$(source_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build bullet "$(source_dir bullet)" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBULLET2_MULTITHREADING=OFF
build sdl2 "$(source_dir libsdl2)" -DSDL_CCACHE=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
build sdl2-mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_VORBIS=VORBISFILE \
  -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF -DBUILD_SHARED_LIBS=OFF

# ENet's own CMake file builds the library but installs nothing: its sources are compiled here,
# all but its platform layer (unix.c): a page opens no UDP socket, and the engine's web backends
# bring a platform layer that says so (src/engine/platform/web/EnetPlatformWeb.cpp).
build_enet() {
  local dir start=$SECONDS
  dir="$(source_dir enet)"
  mkdir -p "$work/build/enet" "$stage/include" "$stage/lib"
  (
    cd "$work/build/enet"
    for c in callbacks compress host list packet peer protocol; do
      emcc -O2 -I"$dir/include" -DHAS_GETADDRINFO -DHAS_GETNAMEINFO -DHAS_POLL -DHAS_FCNTL -DHAS_INET_PTON \
        -DHAS_INET_NTOP -DHAS_MSGHDR_FLAGS -DHAS_SOCKLEN_T -c "$dir/$c.c" -o "$c.o"
    done
    emar rcs "$stage/lib/libenet.a" ./*.o
  ) >"$work/build-enet.log" 2>&1 || {
    tail -40 "$work/build-enet.log" >&2
    echo "build-web-deps: enet failed" >&2
    exit 1
  }
  cp -r "$dir/include/enet" "$stage/include/"
  echo "build-web-deps: enet built in $((SECONDS - start)) s" >&2
}
build_enet

printf '%s' "$manifest" >"$stage/versions.txt"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "build-web-deps: done" >&2
echo "$prefix"
