#!/usr/bin/env bash
# Draws the programs' icon (src/window/win32/lumicurve.ico) with ImageMagick: a light curve in the
# plot's colours, a Mira-like rise and fall with a diamond on each observation, on the dark plot
# background with two grid lines. Run it again after changing the drawing; the icon is committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One drawing at 256 x 256; the smaller sizes are drawn from it with thicker lines so that the
# curve stays visible at 16 x 16.
draw() {
  local size=$1 stroke=$2 diamond=$3 out=$4
  local s
  s=$(awk -v n="$size" 'BEGIN { print n / 256 }')
  local points="24,196 56,150 88,70 112,52 136,80 168,170 200,200 232,120"
  local segments="" previous="" diamonds=""
  for p in $points; do
    local x=${p%,*} y=${p#*,}
    local sx sy
    sx=$(awk -v v="$x" -v s="$s" 'BEGIN { printf "%.1f", v * s }')
    sy=$(awk -v v="$y" -v s="$s" 'BEGIN { printf "%.1f", v * s }')
    [ -n "$previous" ] && segments+="line $previous $sx,$sy "
    previous="$sx,$sy"
    diamonds+="polygon $sx,$(awk -v a="$sy" -v d="$diamond" 'BEGIN{print a-d}') $(awk -v a="$sx" -v d="$diamond" 'BEGIN{print a+d}'),$sy $sx,$(awk -v a="$sy" -v d="$diamond" 'BEGIN{print a+d}') $(awk -v a="$sx" -v d="$diamond" 'BEGIN{print a-d}'),$sy "
  done
  local r grid
  r=$(awk -v s="$s" 'BEGIN { printf "%.1f", 40 * s }')
  grid=$(awk -v s="$s" 'BEGIN { printf "line %.1f,%.1f %.1f,%.1f line %.1f,%.1f %.1f,%.1f", 96*s, 16*s, 96*s, 240*s, 176*s, 16*s, 176*s, 240*s }')
  convert -size "${size}x${size}" xc:none \
    -fill '#14213d' -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $r,$r" \
    -stroke '#3a4a6b' -strokewidth "$(awk -v s="$s" 'BEGIN { print 4 * s < 1 ? 1 : 4 * s }')" -draw "$grid" \
    -fill none -stroke '#ffd23f' -strokewidth "$stroke" -draw "$segments" \
    -stroke none -fill '#ffffff' -draw "$diamonds" \
    "$out"
}
draw 256 12 14 "$work/256.png"
draw 48 4 4 "$work/48.png"
draw 32 3 3 "$work/32.png"
draw 16 2 0 "$work/16.png"
convert "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" "$root/src/window/win32/lumicurve.ico"
echo "draw-icon: wrote src/window/win32/lumicurve.ico"
