#!/usr/bin/env bash
# Drives Lumicurve32.exe and Lumicurve.exe through the same gestures on every real star with a band
# (the SameGestures end-to-end test of each build folder, each in its own Xvfb and wine prefix) and
# passes only when every picture of the one is pixel for pixel the picture of the other.
#
#   tests/e2e/compare-windows-programs.sh [WIN32_BUILD [WIN64_BUILD]]   (default build/win32 build/win64)
#
# Both build folders must be built (cmake --build --preset win32 and win64). The screenshots stay
# in <build>/tests/e2e/screenshots as <program>-gestures-<star>-<step>.png. Both harnesses are the
# same host program writing PNG files the same way, so equal pixels give equal files.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
win32=$(cd "${1:-$root/build/win32}" && pwd) || exit 2
win64=$(cd "${2:-$root/build/win64}" && pwd) || exit 2

run_gestures() {  # build folder, log file
    local harness=$1/tests/e2e/host/tests/e2e/test_e2e
    if [ ! -x "$harness" ]; then
        echo "compare-windows-programs: $harness is missing: build that folder first" >&2
        return 2
    fi
    rm -f "$1"/tests/e2e/screenshots/*-gestures-*.png
    WINEPREFIX=$1/wineprefix-e2e WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= "$harness" \
        --gtest_color=no --gtest_filter='WithABand/SameGestures.*' >"$2" 2>&1
}

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run_gestures "$win32" "$logs/win32.log" & pid32=$!
run_gestures "$win64" "$logs/win64.log" & pid64=$!
wait $pid32; status32=$?
wait $pid64; status64=$?
for build in win32 win64; do
    status=status${build#win}
    if [ "${!status}" -ne 0 ]; then
        cat "$logs/$build.log" >&2
        echo "compare-windows-programs: the gestures did not pass in $build (exit ${!status})" >&2
        exit 1
    fi
done

pairs=0
differ=0
for shot32 in "$win32"/tests/e2e/screenshots/Lumicurve32-gestures-*.png; do
    [ -e "$shot32" ] || break
    name=$(basename "$shot32")
    shot64=$win64/tests/e2e/screenshots/Lumicurve-${name#Lumicurve32-}
    pairs=$((pairs + 1))
    if [ ! -e "$shot64" ]; then
        echo "only Lumicurve32 has ${name#Lumicurve32-}" >&2
        differ=$((differ + 1))
    elif ! cmp -s "$shot32" "$shot64"; then
        echo "the programs differ: $shot32 $shot64" >&2
        differ=$((differ + 1))
    fi
done
shots64=$(find "$win64/tests/e2e/screenshots" -name 'Lumicurve-gestures-*.png' | wc -l)
if [ "$pairs" -eq 0 ] || [ "$shots64" -ne "$pairs" ]; then
    echo "compare-windows-programs: $pairs pictures of Lumicurve32, $shots64 of Lumicurve" >&2
    exit 1
fi
if [ "$differ" -ne 0 ]; then
    echo "compare-windows-programs: $differ of $pairs pictures differ" >&2
    exit 1
fi
echo "compare-windows-programs: all $pairs pictures are the same in both programs"
