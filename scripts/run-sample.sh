#!/usr/bin/env bash
# Opens the viewer on the bundled two-series star (T UMi: visual estimates as series 1, V as
# series 2), building the linux preset's lumicurve first if needed. Without a display it says so
# and writes the star's first picture with lumicurve-snapshot instead.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/linux"
star=(Filter=Visual T_UMi)

# On a fresh machine (as root) this first installs what the build needs.
bash "$root/scripts/install-deps.sh"

build_targets() {
    if [ ! -f "$build/build.ninja" ]; then
        cmake --preset linux -S "$root" >/dev/null
    fi
    cmake --build "$build" --target "$@"
}

# An X server answers when a client can open the display named by DISPLAY.
display_opens() {
    [ -n "${DISPLAY:-}" ] || return 1
    if command -v xdpyinfo >/dev/null 2>&1; then
        xdpyinfo >/dev/null 2>&1
    fi
}

cd "$root/examples"
if display_opens; then
    build_targets lumicurve
    exec "$build/src/lumicurve" "${star[@]}"
fi

if [ -z "${DISPLAY:-}" ]; then
    echo "run-sample: no display (DISPLAY is not set), so the viewer cannot open its window."
else
    echo "run-sample: the display $DISPLAY cannot be opened, so the viewer cannot open its window."
fi
picture="$build/T_UMi.png"
echo "run-sample: writing the picture the viewer would show instead."
build_targets lumicurve-snapshot
"$build/tools/lumicurve-snapshot" --output "$picture" "${star[@]}"
echo "run-sample: the picture of T UMi is in $picture"
