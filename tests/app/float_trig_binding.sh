#!/bin/sh
# The game's own float trigonometry (engine/core/FloatTrig.h) is what the shared physics library
# reaches: the executable exports sinf, cosf, sincosf, tanf, asinf, acosf, atanf and atan2f (or,
# in a developer's build, the engine's shared library it links does), and the dynamic linker binds
# every one of these that a physics library imports to that file, not to the C library. Bindings are made at start (LD_BIND_NOW) and listed by the dynamic linker
# (LD_DEBUG); skipped (exit 77) where the dynamic linker lists none.
# Usage: float_trig_binding.sh BOCCE
set -u
bin=$1
names="sinf cosf sincosf tanf asinf acosf atanf atan2f"
fail() { echo "$1"; exit 1; }

exports_all() {
  exported=$(nm -D --defined-only "$1" | awk '$2 == "T" { print $3 }')
  for name in $names; do
    printf '%s\n' "$exported" | grep -qx "$name" || return 1
  done
}
owner=$bin
if ! exports_all "$bin"; then
  owner=$(ldd "$bin" | awk '$1 ~ /^libbocce_engine\.so/ { print $3 }')
  [ -n "$owner" ] || fail "$bin does not export $names and links no engine library"
  exports_all "$owner" || fail "neither $bin nor $owner exports all of $names"
fi

bindings=$(LD_DEBUG=bindings LD_BIND_NOW=1 "$bin" --version 2>&1 >/dev/null)
printf '%s\n' "$bindings" | grep -q 'binding file' || { echo "the dynamic linker lists no bindings here"; exit 77; }

libraries=$(ldd "$bin" | awk '$1 ~ /^lib(Bullet|LinearMath)/ { print $3 }')
[ -n "$libraries" ] || fail "$bin links no shared physics library"
checked=0
for lib in $libraries; do
  for name in $(nm -D --undefined-only "$lib" | awk '{ print $2 }' | sed 's/@.*//'); do
    case " $names " in *" $name "*) ;; *) continue ;; esac
    line=$(printf '%s\n' "$bindings" | grep -F "binding file $lib " | grep -F "symbol \`$name'")
    [ -n "$line" ] || line=$(printf '%s\n' "$bindings" | grep -F "$(basename "$lib")" | grep -F "symbol \`$name'")
    [ -n "$line" ] || fail "no binding of $name for $lib"
    printf '%s\n' "$line" | grep -qF " to $owner " || fail "$lib reaches another $name: $line"
    checked=$((checked + 1))
  done
done
[ "$checked" -gt 0 ] || fail "the physics libraries import none of: $names"
echo "$checked float trigonometry imports of the physics libraries reach $owner"
