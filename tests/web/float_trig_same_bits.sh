#!/bin/sh
# The float trigonometry gives the same bits on the desktop and in the browser: the digest
# program (tests/tools/FloatTrigDigest.cpp) is built once more with the browser build's compiler,
# linked the way the game is (FloatTrig from a static library, its C names forced in) and run
# under node; both programs must print the same digests, and within each program the C library's
# names and the standard library's overloads must give what FloatTrig gives. Skipped (exit 77)
# when the browser's compiler or node is missing.
# Usage: float_trig_same_bits.sh DIGEST_PROGRAM SOURCE_DIR WORKDIR
set -u
native=$1
src=$2
dir=$3
fail() { echo "$1"; shift; for f in "$@"; do echo "--- $f"; cat "$f"; done; exit 1; }
command -v emcc >/dev/null 2>&1 || { echo "no emcc here: the browser build's compiler is not installed"; exit 77; }
command -v node >/dev/null 2>&1 || { echo "no node here: the browser build cannot be run"; exit 77; }
rm -rf "$dir"
mkdir -p "$dir"

# Every function's routes agree within one program.
same_routes() {
  awk '{ if ($1 in d && d[$1] != $3) { print "routes differ for " $1; bad = 1 } d[$1] = $3 } END { exit bad }' "$1"
}

"$native" >"$dir/desktop.txt" 2>"$dir/desktop.err" || fail "the desktop digest program failed" "$dir/desktop.err"
same_routes "$dir/desktop.txt" >"$dir/desktop-routes.txt" ||
  fail "on the desktop the C library's names do not reach FloatTrig" "$dir/desktop-routes.txt" "$dir/desktop.txt"

# The Debian emscripten's loader needs node's own modules path and node's fetch left out.
export NODE_PATH=/usr/share/nodejs
undefined=""
for name in sinf cosf sincosf tanf asinf acosf atanf atan2f; do undefined="$undefined -Wl,--undefined=$name"; done
{
  emcc -O2 -std=c++20 -ffp-contract=off -I"$src/src" -c "$src/src/engine/core/FloatTrig.cpp" -o "$dir/FloatTrig.o" &&
    emar rcs "$dir/libfloattrig.a" "$dir/FloatTrig.o" &&
    emcc -O2 -std=c++20 -I"$src/src" -I"$src/tests" "$src/tests/tools/FloatTrigDigest.cpp" "$dir/libfloattrig.a" $undefined \
      -o "$dir/digest.js"
} >"$dir/emcc.log" 2>&1 || fail "the browser build of the digest program failed" "$dir/emcc.log"
node --no-experimental-fetch "$dir/digest.js" >"$dir/browser.txt" 2>"$dir/browser.err" ||
  fail "the browser digest program failed under node" "$dir/browser.err"
same_routes "$dir/browser.txt" >"$dir/browser-routes.txt" ||
  fail "in the browser build the C library's names do not reach FloatTrig" "$dir/browser-routes.txt" "$dir/browser.txt"

[ -s "$dir/desktop.txt" ] || fail "the desktop digest program printed nothing"
diff "$dir/desktop.txt" "$dir/browser.txt" >"$dir/diff.txt" ||
  fail "the desktop and the browser give different bits" "$dir/diff.txt"
echo "the desktop and the browser give the same bits:"
cat "$dir/desktop.txt"
