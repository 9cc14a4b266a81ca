#!/usr/bin/env bash
# Draws the programs' icon from its one drawing, packaging/icon/lumicurve.svg, with rsvg-convert
# (librsvg, which also renders the scalable icon on the desktops) and ImageMagick:
#   packaging/icon/lumicurve-N.png   N = 16, 32, 48, 64, 128, 256: the sizes of the hicolor theme;
#                                    the build makes the X11 window's icon from them
#   src/window/win32/lumicurve.ico   the 16, 32, 48 and 256 pixel ones, for the Windows programs
# What it writes is committed, so that a build needs neither tool. Run it after changing the
# drawing; with --check it draws into a scratch folder instead and fails, naming them, when the
# committed files are not what the drawing gives (a CTest test runs that).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
svg=$root/packaging/icon/lumicurve.svg
sizes=(16 32 48 64 128 256)
ico_sizes=(16 32 48 256)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in rsvg-convert convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "draw-icon: $tool is missing: run scripts/install-deps.sh" >&2
    exit 1
  fi
done

# At 16, 32 and 48 pixels the drawing's strokes would be a pixel or two wide and its diamonds
# specks: there the stylesheet weighs them up (in the drawing's units, 256 to the side; a white
# outline grows the diamonds), and at 16 pixels it leaves the diamonds out.
weights() {
  case $1 in
    16) echo '.grid { stroke-width: 16px !important } .curve { stroke-width: 32px !important }
              .marks { display: none !important }' ;;
    32) echo '.grid { stroke-width: 8px !important } .curve { stroke-width: 24px !important }
              .marks { stroke: #ffffff !important; stroke-width: 14px !important }' ;;
    48) echo '.grid { stroke-width: 6px !important } .curve { stroke-width: 18px !important }
              .marks { stroke: #ffffff !important; stroke-width: 8px !important }' ;;
    *) echo '' ;;
  esac
}

files=()
for size in "${sizes[@]}"; do files+=("packaging/icon/lumicurve-$size.png"); done
files+=(src/window/win32/lumicurve.ico)

# draw FOLDER: writes every file of `files` under FOLDER.
draw() {
  local into=$1 size
  mkdir -p "$into/packaging/icon" "$into/src/window/win32"
  for size in "${sizes[@]}"; do
    weights "$size" >"$work/weights-$size.css"
    rsvg-convert --width "$size" --height "$size" --stylesheet "$work/weights-$size.css" \
      --output "$into/packaging/icon/lumicurve-$size.png" "$svg"
  done
  local ico_parts=()
  for size in "${ico_sizes[@]}"; do ico_parts+=("$into/packaging/icon/lumicurve-$size.png"); done
  convert "${ico_parts[@]}" "$into/src/window/win32/lumicurve.ico"
}

if [ "${1:-}" = --check ]; then
  draw "$work/drawn"
  stale=()
  for file in "${files[@]}"; do
    cmp -s "$work/drawn/$file" "$root/$file" || stale+=("$file")
  done
  if [ ${#stale[@]} -ne 0 ]; then
    echo "draw-icon: not what packaging/icon/lumicurve.svg gives: ${stale[*]} (run packaging/draw-icon.sh)" >&2
    exit 1
  fi
  echo "draw-icon: the ${#files[@]} icon files are what packaging/icon/lumicurve.svg gives"
  exit 0
fi
draw "$root"
echo "draw-icon: wrote ${files[*]}"
