#!/usr/bin/env bash
# Installs the build tree into a fresh DESTDIR with prefix /usr, as a distribution does, and checks what lands
# there: exactly the expected files, a menu entry and a metainfo file that the freedesktop and AppStream
# validators accept without a remark, icons of the sizes their folders claim, and entries that name each other.
#   CheckInstalledFiles.sh BUILD_DIR EXPECTED_FILES PROJECT_VERSION
set -euo pipefail
build=$1 expected=$2 version=$3
here=$(dirname "$0")
. "$here/Common.sh"

need_tools desktop-file-validate appstreamcli
work=$(mktemp -d "${TMPDIR:-/tmp}/bankqueue-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root

DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install failed"
}

# Nothing outside the prefix, and exactly the expected files inside it.
outside=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside /usr: $outside"
(cd "$root/usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/actual"
LC_ALL=C sort "$expected" >"$work/expected"
diff -u "$work/expected" "$work/actual" || fail "the installed files differ from $expected (- expected, + installed)"

share=$root/usr/share
app_id=$(basename "$(ls "$share"/applications/*.desktop)" .desktop)
desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml

# The validators exit with 0 on warnings; a warning is a defect here too.
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || true
if grep -Eq ': (error|warning):' "$work/desktop.log"; then
  cat "$work/desktop.log"
  fail "desktop-file-validate rejects $app_id.desktop"
fi
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects $app_id.metainfo.xml"
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli rejects the installed tree"

# The entries name each other and the installed binary.
exec_line=$(desktop_key Exec "$desktop")
[ "$exec_line" = bankqueue ] || fail "Exec=$exec_line, expected the installed bankqueue"
[ -x "$root/usr/bin/$exec_line" ] || fail "Exec=$exec_line is not an installed executable"
icon=$(desktop_key Icon "$desktop")
[ "$icon" = "$app_id" ] || fail "Icon=$icon, expected the application id $app_id"
[ -n "$(desktop_key StartupWMClass "$desktop")" ] || fail "the menu entry has no StartupWMClass"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -q "<binary>$exec_line</binary>" "$metainfo" || fail "the metainfo does not provide the binary $exec_line"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
  fail "the metainfo has no release entry for version $version"

# Each icon has the size its folder claims.
for icon_file in "$share"/icons/hicolor/*/apps/"$icon".png; do
  claimed=$(basename "$(dirname "$(dirname "$icon_file")")")
  actual=$(png_size "$icon_file")
  [ "$actual" = "$claimed" ] || fail "$icon_file is $actual, not $claimed"
done

echo "installed files: $(wc -l <"$work/actual"), validated $app_id.desktop and $app_id.metainfo.xml"
