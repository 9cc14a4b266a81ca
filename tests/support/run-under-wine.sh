#!/usr/bin/env bash
# Runs a GoogleTest program under wine and passes only when GoogleTest's own summary says that
# tests ran and passed: wine can exit 0 for a program that never started.
set -u
exe=$1; shift
out=$(mktemp)
wine "$exe" --gtest_color=no "$@" 2>&1 | tr -d '\r' | tee "$out"
status=${PIPESTATUS[0]}
passed=$(sed -n 's/^\[  PASSED  \] \([0-9][0-9]*\) tests\{0,1\}\..*/\1/p' "$out" | tail -n 1)
failed=$(grep -c '^\[  FAILED  \]' "$out")
rm -f "$out"
if [ "$status" -ne 0 ] || [ -z "$passed" ] || [ "$passed" -eq 0 ] || [ "$failed" -ne 0 ]; then
  echo "run-under-wine: $(basename "$exe") did not pass (exit $status, passed '${passed:-none}', failed $failed)" >&2
  exit 1
fi
echo "run-under-wine: $(basename "$exe"): $passed tests passed under wine"
