#!/usr/bin/env bash
# Checks that every C++ file git tracks is formatted as the repository's .clang-format says.
# Prints each file that is not, at the first place that differs, and exits with 1 when there is
# one; `make format` formats them. FILES="a.cpp b.h" checks only those.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${FILES:-}" ]; then
  list=$(printf '%s\n' $FILES)
else
  list=$(git ls-files '*.h' '*.cpp')
fi
count=$(printf '%s\n' "$list" | grep -c .)

# clang-format names every place that differs as FILE:LINE:COL: warning; keep the first a file.
report=$(printf '%s\n' "$list" | xargs -P 8 -n 40 clang-format --dry-run 2>&1 |
  grep -o '^[^ :]*:[0-9]*:[0-9]*: warning' | sed 's/: warning$//' | sort -s -t: -k1,1 -u || true)

if [ -n "$report" ]; then
  echo "not formatted as .clang-format says (run \`make format\`):"
  printf '  %s\n' $report
  exit 1
fi
echo "format check: $count files as .clang-format says"
