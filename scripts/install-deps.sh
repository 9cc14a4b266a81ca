#!/usr/bin/env bash
# Installs, as root on Debian 12, every package the build, the tests and the benchmarks need (gnuplot
# is what scripts/bench.sh sets the snapshot and the first frame beside), skipping what is already
# there. Safe to run again.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config googletest libbenchmark-dev
  libx11-dev libxtst-dev libgl-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libstb-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine wine64 wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
  xvfb x11-utils xdotool imagemagick librsvg2-bin
  clang libclang-rt-14-dev
  dpkg-dev lintian unzip man-db desktop-file-utils appstream
  gnuplot-nox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run this script as root (sudo $0) to install them" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
# wine32 brings the 32-bit Mesa libraries that Lumicurve32.exe needs under wine.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
echo "install-deps: done"
