#!/usr/bin/env bash
# Checks the packages that scripts/package.sh wrote into DIST as a user meets them, without
# installing anything: each Windows zip unpacked, its programs started under wine in Xvfb; the .deb
# through lintian, unpacked with dpkg-deb -x and its programs run from there, its menu entry,
# AppStream metadata and icons checked as a desktop reads them; the tarball's tree against the
# .deb's. The test programs come from tests/package in the linux build folder.
#   tests/package/check-packages.sh [DIST [LINUX_BUILD]]     (default dist/ and build/linux)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(realpath "${1:-$root/dist}")
build=$(realpath "${2:-$root/build/linux}")
checks=$build/tests/package
unpacked=$checks/unpacked
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "check-packages: FAILED: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "check-packages: ok: $*"; }

if [ -z "$version" ]; then
  echo "check-packages: no project version in $build/CMakeCache.txt" >&2
  exit 1
fi
cmake --build "$build" --target test_package_win64 test_package_win32 test_package_deb >/dev/null || exit 1
rm -rf "$unpacked"
mkdir -p "$unpacked"

# --- the Windows zips -----------------------------------------------------------------------------

export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wineboot --init >/dev/null 2>&1
wineserver -w

# A text for Notepad: every line ends in CRLF, and it says `phrase`.
windows_text() {
  local platform=$1 file=$2 phrase=$3
  local lines crlf
  lines=$(wc -l < "$file")
  crlf=$(grep -c $'\r$' "$file")
  if [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] && grep -qF "$phrase" "$file"; then
    pass "$platform $(basename "$file"): $lines lines, all CRLF, says \"$phrase\""
  else fail "$platform $(basename "$file"): $crlf of $lines lines end in CRLF, or it lacks \"$phrase\""; fi
}

check_zip() {
  local platform=$1 program=$2
  local zip=$dist/Lumicurve-$version-$platform.zip top=Lumicurve-$version-$platform
  [ -f "$zip" ] || { fail "$zip is missing"; return; }
  local listed expected
  listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  expected=$(printf '%s\n' "$top/$program" "$top/README.txt" "$top/CREDIT.txt" "$top/Quillstar88_1" | sort)
  if [ "$listed" = "$expected" ]; then pass "$platform zip holds $program, README.txt, CREDIT.txt and Quillstar88_1"
  else fail "$platform zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"; fi
  if unzip -Z1 "$zip" | grep -qi '\.dll$'; then fail "$platform zip holds a DLL"; fi

  unzip -q "$zip" -d "$unpacked" || { fail "$platform zip does not unpack"; return; }
  windows_text "$platform" "$unpacked/$top/README.txt" "$program"
  windows_text "$platform" "$unpacked/$top/CREDIT.txt" "contributed by observers worldwide"

  if "$checks/test_package_$platform" >"$work/$platform.log" 2>&1; then pass "$platform: $program starts under wine on the default star and on T UMi"
  else fail "$platform: $program under wine"; tail -n 40 "$work/$platform.log" >&2; fi
  # Each test program has its own X server; the next must find no wine server bound to this one.
  wineserver -k 2>/dev/null
  wineserver -w
}
check_zip win64 Lumicurve.exe
check_zip win32 Lumicurve32.exe

# --- the .deb -------------------------------------------------------------------------------------

deb=$dist/lumicurve_${version}_amd64.deb
tarball=$dist/lumicurve-$version-linux-x86_64.tar.gz
[ -f "$deb" ] || { fail "$deb is missing"; exit 1; }

if lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  pass "lintian reports no error ($(grep -c '^W:' "$work/lintian.log") warnings)"
else fail "lintian"; cat "$work/lintian.log" >&2; fi

root_dir=$unpacked/deb
dpkg-deb -x "$deb" "$root_dir" || fail "dpkg-deb -x"

# Every library a program needs belongs to a package named in Depends (found by dpkg-shlibdeps).
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
missing=0
for program in "$root_dir"/usr/bin/*; do
  for library in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64/ { print $NF; exit }')
    owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1)
    if [ -z "$owner" ] || ! grep -qxF "$owner" <<<"$depends_names"; then
      fail "$(basename "$program") needs $library (package ${owner:-unknown}), not in Depends: $depends"
      missing=1
    fi
  done
done
[ "$missing" -eq 0 ] && pass "Depends names the package of every library the programs need: $depends"

# lumicurve-snapshot from the unpacked tree draws the sample star as the build's own does.
mkdir -p "$work/star"
cp "$root_dir"/usr/share/lumicurve/examples/* "$work/star/"
if (cd "$work/star" && "$root_dir/usr/bin/lumicurve-snapshot" --output packaged.png Filter=Visual T_UMi &&
    "$build/tools/lumicurve-snapshot" --output built.png Filter=Visual T_UMi) >"$work/snapshot.log" 2>&1 &&
   cmp -s "$work/star/packaged.png" "$work/star/built.png"; then
  pass "the packaged lumicurve-snapshot draws T UMi as the build's does"
else fail "the packaged lumicurve-snapshot"; cat "$work/snapshot.log" >&2; fi
if "$root_dir/usr/bin/lumicurve-prepare" --force "$root/tests/fixtures/TUMi_1995-2017.csv" "$work/star/TUMi" V \
   >"$work/prepare.log" 2>&1 && [ -s "$work/star/TUMi_2" ]; then pass "the packaged lumicurve-prepare splits an export"
else fail "the packaged lumicurve-prepare"; cat "$work/prepare.log" >&2; fi
# Both tools say the one version, the project's, that the package names carry.
for tool in lumicurve-snapshot lumicurve-prepare; do
  said=$("$root_dir/usr/bin/$tool" --version 2>&1)
  if [ "$said" = "$tool $version" ]; then pass "$tool --version says $version"
  else fail "$tool --version said '$said', not '$tool $version'"; fi
done
# A manual page per program that formats without a warning from troff.
for page in lumicurve lumicurve-snapshot lumicurve-prepare; do
  file=$root_dir/usr/share/man/man1/$page.1.gz
  warnings=$(man --warnings -l "$file" 2>&1 >/dev/null)
  if [ -f "$file" ] && [ -z "$warnings" ] && man -l "$file" 2>/dev/null | grep -q "^NAME"; then
    pass "the manual page of $page formats cleanly"
  else fail "the manual page of $page: ${warnings:-missing or without a NAME section}"; fi
done

# --- the desktop: the menu entry, its icon and the AppStream metadata, as a desktop finds them ----

entries=("$root_dir"/usr/share/applications/*.desktop)
metainfos=("$root_dir"/usr/share/metainfo/*.metainfo.xml)
entry=${entries[0]}
metainfo=${metainfos[0]}
if [ ${#entries[@]} -eq 1 ] && [ -f "$entry" ] && [ ${#metainfos[@]} -eq 1 ] && [ -f "$metainfo" ]; then
  # The value of a key of the entry's [Desktop Entry] group.
  key() { awk -F= -v key="$1" '/^\[/ { group = $0 } group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$entry"; }
  said=$(desktop-file-validate "$entry" 2>&1)
  if [ $? -eq 0 ] && [ -z "$said" ]; then pass "desktop-file-validate finds nothing to say of $(basename "$entry")"
  else fail "desktop-file-validate $(basename "$entry"):"$'\n'"$said"; fi
  if appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 &&
     appstreamcli validate-tree --no-net "$root_dir" >>"$work/appstream.log" 2>&1; then
    pass "appstreamcli validates $(basename "$metainfo"), and the tree with the entry it launches"
  else fail "appstreamcli validate"; cat "$work/appstream.log" >&2; fi
  if grep -qF "<release version=\"$version\"" "$metainfo"; then pass "the AppStream metadata names the release $version"
  else fail "the AppStream metadata names no release $version"; fi

  # From the menu, with no file, the entry starts the packaged viewer where it finds the default star.
  exec_line=$(key Exec) folder=$(key Path)
  program=${exec_line%% *}
  if [ -x "$root_dir/usr/bin/$program" ] && [ -f "$root_dir$folder/Quillstar88_1" ]; then
    pass "the entry starts $program in $folder, which holds the default star"
  else fail "the entry's Exec ($exec_line) or Path ($folder) is not the packaged viewer and its examples"; fi

  # The entry's icon in the hicolor theme, at every size and as SVG.
  icon=$(key Icon)
  themed=$root_dir/usr/share/icons/hicolor
  for size in 16 32 48 64 128 256; do
    file=$themed/${size}x$size/apps/$icon.png
    drawn=$( [ -f "$file" ] && identify -format '%m %wx%h' "$file" 2>/dev/null)
    if [ "$drawn" = "PNG ${size}x$size" ]; then pass "the icon $icon is in the hicolor theme at $size x $size"
    else fail "hicolor/${size}x$size/apps/$icon.png is ${drawn:-missing}"; fi
  done
  file=$themed/scalable/apps/$icon.svg
  if [ -f "$file" ] && [ "$(rsvg-convert --width 256 --height 256 "$file" | identify -format '%wx%h' -)" = 256x256 ]; then
    pass "the icon $icon is in the hicolor theme as SVG"
  else fail "hicolor/scalable/apps/$icon.svg is missing or does not render"; fi
else fail "the .deb holds ${#entries[@]} desktop entries and ${#metainfos[@]} AppStream files, not one of each"; fi

if "$checks/test_package_deb" >"$work/deb.log" 2>&1; then pass "the packaged lumicurve shows the sample stars in Xvfb"
else fail "the packaged lumicurve in Xvfb"; tail -n 40 "$work/deb.log" >&2; fi

# --- the tarball: the same tree as the .deb under /usr ---------------------------------------------

listing() { (cd "$1" && find . -mindepth 1 -printf '%y %m %P\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
mkdir -p "$work/tar"
if tar -xzf "$tarball" -C "$work/tar"; then
  if [ "$(ls "$root_dir")" != usr ]; then fail "the .deb installs outside /usr: $(ls "$root_dir")"
  elif diff <(listing "$work/tar/lumicurve-$version-linux-x86_64") <(listing "$root_dir/usr") >"$work/tree.diff"; then
    pass "the tarball's tree equals the .deb's ($(find "$root_dir/usr" -type f | wc -l) files)"
  else fail "the tarball's tree differs from the .deb's"; head -n 40 "$work/tree.diff" >&2; fi
else fail "$tarball does not unpack"; fi

if [ "$failures" -ne 0 ]; then
  echo "check-packages: $failures checks failed"
  exit 1
fi
echo "check-packages: every package check passed"
