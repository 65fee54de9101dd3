#!/bin/sh
# expect_exit.sh CODE TEXT PROGRAM ARGS...: runs the program, passes when it exits with CODE and
# its output contains TEXT.
code=$1; text=$2; shift 2
out=$("$@" 2>&1); rc=$?
printf '%s\n' "$out"
[ "$rc" -eq "$code" ] || { echo "expected exit code $code, got $rc"; exit 1; }
printf '%s' "$out" | grep -qF -- "$text" || { echo "expected the output to contain: $text"; exit 1; }
