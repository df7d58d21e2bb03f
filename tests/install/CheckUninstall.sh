#!/usr/bin/env bash
# make install and make uninstall (scripts/install.sh, scripts/uninstall.sh) on folders of a scratch root: an
# install to a prefix that already holds other files and an empty folder, installed twice; a copy of the files
# under a second prefix, as an installed package would have them; and a staged install of that second prefix,
# the last install of all. Uninstalling the first prefix must remove exactly its files and the folders the
# installs made, and leave the other files, the empty folder, the second prefix and the staged tree as they
# were; uninstalling the staged install then removes the staged tree whole.
#   CheckUninstall.sh SOURCE_DIR BUILD_DIR EXPECTED_FILES
set -euo pipefail
source_dir=$1 build=$2 expected=$3
here=$(dirname "$0")
. "$here/Common.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/bankqueue-uninstall.XXXXXX")
trap 'rm -rf "$work"' EXIT
export BANKQUEUE_INSTALL_FROM=$build BANKQUEUE_INSTALL_RECORDS=$work/records
local_prefix=$work/local package_prefix=$work/usr stage=$work/stage

# listing FOLDER: every path below FOLDER, folders marked with a trailing /.
listing() {
  (cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' -o -printf '%P\n' \) | LC_ALL=C sort)
}
run() {
  "$@" >>"$work/log" 2>&1 || {
    cat "$work/log"
    fail "$* failed"
  }
}

mkdir -p "$local_prefix/bin" "$local_prefix/share/man/man1" "$local_prefix/share/applications"
echo other >"$local_prefix/bin/other"
echo other >"$local_prefix/share/man/man1/other.1"
listing "$local_prefix" >"$work/local-before"
run cmake --install "$build" --prefix "$package_prefix"
rm -f "$build/install_manifest.txt"
listing "$package_prefix" >"$work/package-before"

run "$source_dir/scripts/install.sh" "$local_prefix"
run "$source_dir/scripts/install.sh" "$local_prefix"
(cd "$local_prefix" && find . ! -type d -printf '%P\n' | LC_ALL=C sort) >"$work/installed"
{ cat "$expected" && printf '%s\n' bin/other share/man/man1/other.1; } | LC_ALL=C sort | diff -u - "$work/installed" ||
  fail "the install put other files in place (- expected, + installed)"
run "$source_dir/scripts/install.sh" "$package_prefix" "$stage"
listing "$stage" >"$work/stage-before"
[ ! -e "$build/install_manifest.txt" ] || fail "the install left cmake's list in the build tree"

run "$source_dir/scripts/uninstall.sh" "$local_prefix"
listing "$local_prefix" | diff -u "$work/local-before" - ||
  fail "the uninstall did not restore $local_prefix as it was before the installs (- before, + after)"
listing "$package_prefix" | diff -u "$work/package-before" - || fail "the uninstall changed the second prefix"
listing "$stage" | diff -u "$work/stage-before" - || fail "the uninstall changed the staged install"

status=0
"$source_dir/scripts/uninstall.sh" "$local_prefix" >"$work/again" 2>&1 || status=$?
[ $status -ne 0 ] && grep -q 'nothing removed' "$work/again" ||
  fail "a second uninstall did not say that nothing is recorded (exit $status): $(cat "$work/again")"

run "$source_dir/scripts/uninstall.sh" "$package_prefix" "$stage"
[ ! -e "$stage" ] || fail "the staged uninstall left $(listing "$stage" | head -n 3) in $stage, which the install made"
listing "$package_prefix" | diff -u "$work/package-before" - || fail "the staged uninstall changed the second prefix"
[ -z "$(ls -A "$work/records")" ] || fail "records remain after both uninstalls: $(ls "$work/records")"
echo "installed twice, staged once, uninstalled both; only what the installs made went"
