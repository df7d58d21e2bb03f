#!/usr/bin/env bash
# The Windows exe as a file: a GUI program (no console window opens with it), carrying the icon resource
# MAINICON (32 x 32 in 16 colours) and version information with the project's version.
#   check_exe.sh BANKQUEUE.EXE VERSION
set -euo pipefail
exe=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -qE '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' <<<"$headers" ||
  fail "not a GUI executable: $(grep '^Subsystem' <<<"$headers")"

# The resource section names its resources in UTF-16: the icon group MAINICON, and the version
# information's fields.
resources=$(x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$exe" /dev/stdout | strings -el)
grep -qx MAINICON <<<"$resources" || fail "no MAINICON resource"
for field in FileVersion ProductVersion ProductName FileDescription; do
  grep -qx "$field" <<<"$resources" || fail "no $field in the version information"
done
[ "$(grep -A1 -x FileVersion <<<"$resources" | tail -n 1)" = "$version" ] || fail "FileVersion is not $version"

# The icon itself: one 32 x 32 image in 16 colours (4 bits a pixel), as the build made it.
icon=$(dirname "$exe")/ui/MAINICON.ico
[ "$(identify -format '%wx%h %[bit-depth] %[colors]\n' "$icon" | head -n 1 | cut -d' ' -f1)" = 32x32 ] || fail "icon not 32 x 32"
[ "$(identify -format '%[colors]\n' "$icon" | head -n 1)" -le 16 ] || fail "icon has more than 16 colours"
echo "check_exe: GUI executable with MAINICON and version $version"
