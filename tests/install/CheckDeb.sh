#!/usr/bin/env bash
# Builds the Debian package as `make package` does (scripts/package.sh: a build tree of its own with Debian's
# build flags, then CPack) into OUT_DIR, and checks its control fields (the library dependencies computed by
# dpkg-shlibdeps, fonts-wine named explicitly), its contents (the expected files, the Debian changelog and
# lintian's overrides, owned by root, files 0644 and the program 0755, folders 0755, the binary stripped), and
# that lintian finds nothing down to its information-level tags, other than those the package's own overrides
# give a reason for. The package is left in OUT_DIR for the test that installs it. The Maintainer field is a
# test value: a real package names whoever builds it.
#   CheckDeb.sh SOURCE_DIR BUILD_DIR PACKAGE_BUILD_DIR OUT_DIR EXPECTED_FILES PROJECT_VERSION
set -euo pipefail
source_dir=$1 build=$2 package_build=$3 out=$4 expected=$5 version=$6
here=$(dirname "$0")
. "$here/Common.sh"

need_tools cmake cpack dpkg-buildflags dpkg-deb dpkg-shlibdeps file lintian
# OUT_DIR is emptied first, so it must be a folder of the build tree's own.
build=$(realpath -m "$build") out=$(realpath -m "$out")
case "$out" in
  "$build"/?*) ;;
  *) fail "OUT_DIR $out is not inside the build tree $build; refusing to empty it" ;;
esac
rm -rf "$out"
mkdir -p "$out"
maintainer="Package Test <package-test@bankqueue.test>"
DEBFULLNAME="Package Test" DEBEMAIL=package-test@bankqueue.test \
  "$source_dir/scripts/package.sh" "$package_build" "$out" >"$out/package.log" 2>&1 || {
  cat "$out/package.log"
  fail "scripts/package.sh failed"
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
expect_field Maintainer "$maintainer"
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
{ cat "$expected" && printf '%s\n' share/doc/bankqueue/changelog.Debian.gz share/lintian/overrides/bankqueue; } | LC_ALL=C sort | diff -u - "$out/files" || fail "the package's files differ from $expected (- expected, + packed)"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$out/contents" || fail "files not owned by root/root"
awk '$1 ~ /^-/ && !(($6 == "./usr/bin/bankqueue" && $1 == "-rwxr-xr-x") || ($6 != "./usr/bin/bankqueue" && $1 == "-rw-r--r--")) {
       print; bad = 1 } END { exit bad }' "$out/contents" || fail "files with unusual modes"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print; bad = 1 } END { exit bad }' "$out/contents" ||
  fail "directories with unusual modes"

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/bankqueue >"$out/bankqueue"
file "$out/bankqueue" | grep -q ', stripped' || fail "the packed binary is not stripped: $(file -b "$out/bankqueue")"
rm "$out/bankqueue"

changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/bankqueue/changelog.Debian.gz | gzip -dc)
head -n 1 <<<"$changelog" | grep -qxF "bankqueue ($version-1) unstable; urgency=medium" ||
  fail "the changelog does not start with this version: $(head -n 1 <<<"$changelog")"
grep -qF -- " -- $maintainer  " <<<"$changelog" || fail "the changelog is not signed by the maintainer"

# lintian's own exit status counts only errors by default; -I shows the information-level tags too, and
# --fail-on counts them. Overridden tags are neither shown nor counted. It leaves a cache file in its TMPDIR:
# one of ours.
mkdir -p "$out/lintian-tmp"
TMPDIR=$out/lintian-tmp lintian -I --fail-on error,warning,info --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || {
  cat "$out/lintian.log"
  fail "lintian finds errors, warnings or information-level tags in $(basename "$deb")"
}

rm -rf "$out/lintian-tmp"
echo "built $(basename "$deb"): Depends: $(field Depends); lintian finds nothing to report"
