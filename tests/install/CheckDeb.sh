#!/usr/bin/env bash
# Builds the Debian package from the build tree with CPack into OUT_DIR, and checks its control fields (the
# library dependencies computed by dpkg-shlibdeps, fonts-wine named explicitly) and its contents (the expected
# files, owned by root, with the usual modes, the binary stripped). The package is left in OUT_DIR for the
# test that installs it.
#   CheckDeb.sh BUILD_DIR OUT_DIR EXPECTED_FILES PROJECT_VERSION
set -euo pipefail
build=$1 out=$2 expected=$3 version=$4
here=$(dirname "$0")
. "$here/Common.sh"

need_tools cpack dpkg-deb dpkg-shlibdeps file
# OUT_DIR is emptied first, so it must be a folder of the build tree's own.
build=$(realpath -m "$build") out=$(realpath -m "$out")
case "$out" in
  "$build"/?*) ;;
  *) fail "OUT_DIR $out is not inside the build tree $build; refusing to empty it" ;;
esac
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  fail "cpack failed"
}

arch=$(dpkg --print-architecture)
deb=$out/bankqueue_$version-1_$arch.deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"); it made: $(cd "$out" && ls -- *.deb 2>/dev/null)"

field() { dpkg-deb --field "$deb" "$1"; }
expect_field() {
  [ "$(field "$1")" = "$2" ] || fail "$1: '$(field "$1")', expected '$2'"
}
expect_field Package bankqueue
expect_field Version "$version-1"
expect_field Architecture "$arch"
expect_field Section math
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is no 'Name <address>'"
description=$(field Description)
[ "$(wc -l <<<"$description")" -gt 1 ] || fail "the Description has no extended part: $description"
awk 'length > 80 { print; bad = 1 } END { exit bad }' <<<"$description" || fail "Description lines over 80 columns"

# Depends is a comma-separated list of alternatives; compare the package names only.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in fonts-wine libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done

# Contents: regular files as ./usr/PATH, owner, mode.
dpkg-deb --contents "$deb" >"$out/contents"
awk '$1 ~ /^-/ { sub(/^\.\/usr\//, "", $6); print $6 }' "$out/contents" | LC_ALL=C sort >"$out/files"
LC_ALL=C sort "$expected" | diff -u - "$out/files" || fail "the package's files differ from $expected (- expected, + packed)"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$out/contents" || fail "files not owned by root/root"
awk '$1 ~ /^-/ && !(($6 == "./usr/bin/bankqueue" && $1 == "-rwxr-xr-x") || ($6 != "./usr/bin/bankqueue" && $1 == "-rw-r--r--")) {
       print; bad = 1 } END { exit bad }' "$out/contents" || fail "files with unusual modes"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print; bad = 1 } END { exit bad }' "$out/contents" ||
  fail "directories with unusual modes"

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/bankqueue >"$out/bankqueue"
file "$out/bankqueue" | grep -q ', stripped' || fail "the packed binary is not stripped: $(file -b "$out/bankqueue")"
rm "$out/bankqueue"

echo "built $(basename "$deb"): Depends: $(field Depends)"
