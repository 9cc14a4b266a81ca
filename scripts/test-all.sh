#!/usr/bin/env bash
# Every test of the project, from a fresh machine: installs what is missing (as root), builds the
# Linux program, both Windows programs and the sanitizer build, and runs each build's tests
# (unit and rendering tests natively and under wine, end-to-end tests in Xvfb), then the fuzz
# targets for a bounded time. Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || exit 1

failed=()
run() {
  local name=$1; shift
  echo "::: $name: $*"
  if ! "$@"; then
    failed+=("$name")
    echo "::: $name FAILED"
  fi
}

for preset in linux win32 win64 asan; do
  run "configure $preset" cmake --preset "$preset" -Wno-dev >/dev/null
  run "build $preset" cmake --build --preset "$preset"
done
for preset in linux win32 win64 asan; do
  run "test $preset" ctest --preset "$preset"
done
if [ -x scripts/fuzz.sh ]; then
  run "fuzz" bash scripts/fuzz.sh "${LUMICURVE_FUZZ_SECONDS:-60}"
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All builds and tests passed."
