#!/usr/bin/env bash
# Builds the packages into dist/ (LUMICURVE_DIST chooses another folder) with CPack:
#   Lumicurve-<version>-win64.zip, Lumicurve-<version>-win32.zip   the Windows programs, to unpack anywhere
#   lumicurve_<version>_amd64.deb                                  the Linux programs for Debian
#   lumicurve-<version>-linux-x86_64.tar.gz                        the same install tree as the .deb
# Each comes from the build folder of its preset (build/win64, build/win32, build/linux), which is
# configured if it is not yet and then brought up to date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dist=${LUMICURVE_DIST:-$root/dist}

mkdir -p "$dist"
for preset in win64 win32 linux; do
  build=build/$preset
  if [ ! -f "$build/build.ninja" ]; then
    cmake --preset "$preset" -Wno-dev >/dev/null
  fi
  cmake --build --preset "$preset"
  # CPack keeps its staging trees in the build folder; only the packages go to dist/.
  rm -rf "$build/packages"
  (cd "$build" && cpack -B "$root/$build/packages")
  find "$build/packages" -maxdepth 1 -type f \( -name '*.zip' -o -name '*.deb' -o -name '*.tar.gz' \) \
    -exec cp {} "$dist"/ \; -exec echo "package.sh: {} -> $dist" \;
done
