#!/usr/bin/env bash
# Every test of the project, from a fresh machine: installs what is missing (as root), then runs
# side by side one pipeline per build (linux, win32, win64, asan, and tiny, whose blocks and chunks
# are shrunk so that small tests cross their boundaries: configure and build, then its tests: unit
# and rendering tests natively and under wine, end-to-end tests in Xvfb), the fuzz
# targets, and, once the three program builds are done, the packages: built into dist/ and checked
# unpacked. Each stage writes its output to build/test-all/<stage>.log; a failed stage prints the
# end of its log. At the end: each ctest summary, the time of each stage and one summary line.
# Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh || exit 1

logs=$root/build/test-all
rm -rf "$logs"
mkdir -p "$logs"
started=$(date +%s)

# stage NAME COMMAND...: runs COMMAND with its output in NAME's log, and records its status and time.
stage() {
  local name=$1; shift
  local file=${name// /-}
  local begin status
  begin=$(date +%s)
  echo "::: $name started"
  "$@" >"$logs/$file.log" 2>&1
  status=$?
  echo "$(( $(date +%s) - begin ))" >"$logs/$file.seconds"
  echo "$status" >"$logs/$file.status"
  if [ "$status" -eq 0 ]; then
    echo "::: $name passed ($(cat "$logs/$file.seconds") s)"
  else
    echo "::: $name FAILED (status $status); the end of $logs/$file.log:"
    tail -n 40 "$logs/$file.log" | sed "s/^/    /"
  fi
  return "$status"
}
# A stage that could not run because one it needs failed.
not_run() {
  local name=$1 reason=$2
  local file=${name// /-}
  echo "$reason" >"$logs/$file.log"
  echo 0 >"$logs/$file.seconds"
  echo "not run" >"$logs/$file.status"
  echo "::: $name not run: $reason"
}
configure_and_build() { cmake --preset "$1" -Wno-dev && cmake --build --preset "$1"; }

pipeline() {
  local preset=$1
  if stage "build $preset" configure_and_build "$preset"; then
    stage "test $preset" ctest --preset "$preset"
  else
    not_run "test $preset" "the build failed"
  fi
}

# The packages need the three program builds; they wait for them, then build and check.
packages() {
  local preset
  for preset in linux win32 win64; do
    while [ ! -f "$logs/build-$preset.status" ]; do sleep 2; done
    if [ "$(cat "$logs/build-$preset.status")" != 0 ]; then
      not_run "packages" "the $preset build failed"
      return
    fi
  done
  stage "packages" bash -c 'bash scripts/package.sh && bash tests/package/check-packages.sh dist build/linux'
}

order=()
for preset in linux win32 win64 asan tiny; do
  pipeline "$preset" &
  order+=("build $preset" "test $preset")
done
stage "fuzz" bash scripts/fuzz.sh &
packages &
order+=("fuzz" "packages")
wait

failed=()
for name in "test linux" "test win32" "test win64" "test asan" "test tiny"; do
  log=$logs/${name// /-}.log
  if grep -q "tests passed" "$log" 2>/dev/null; then
    echo "::: $name:"
    sed -n '/tests passed/,$p' "$log"
  fi
done
echo
printf '%-14s %-8s %s\n' "Stage" "Result" "Time"
for name in "${order[@]}"; do
  file=${name// /-}
  status=$(cat "$logs/$file.status" 2>/dev/null || echo "lost")
  seconds=$(cat "$logs/$file.seconds" 2>/dev/null || echo 0)
  case $status in
    0) result=passed ;;
    "not run") result="not run"; failed+=("$name") ;;
    *) result=FAILED; failed+=("$name") ;;
  esac
  printf '%-14s %-8s %dm %02ds\n' "$name" "$result" $((seconds / 60)) $((seconds % 60))
done
total=$(( $(date +%s) - started ))
printf '%-14s %-8s %dm %02ds\n' "whole run" "" $((total / 60)) $((total % 60))

if [ ${#failed[@]} -ne 0 ]; then
  # The failed checks themselves, which a stage's last lines (its ctest summary) do not show.
  for name in "${failed[@]}"; do
    grep -h -A8 -e ': Failure$' -e '^\[  FAILED  \]' -e '\*\*\*Timeout' "$logs/${name// /-}.log" 2>/dev/null | head -n 80 |
      sed "s/^/$name: /"
  done
  echo "FAILED: ${failed[*]} (logs in $logs)"
  exit 1
fi
echo "All builds and tests passed in $((total / 60))m $((total % 60))s."
