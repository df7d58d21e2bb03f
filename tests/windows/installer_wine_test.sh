#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own: a silent install for the current user puts the
# program's files in the user's program folder, a Start-menu entry and an entry in the list of installed
# programs; the installed exe starts (under Xvfb) and ends with exit code 0 from its close button; the
# silent uninstall takes all of it away again.
#   installer_wine_test.sh SETUP.EXE ZIP
set -euo pipefail
setup=$(realpath "$1")
zip=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/xsession.sh"
export WINEPREFIX=$xsession_dir/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\BankQueue'

fail() { echo "FAIL: $*" >&2; exit 1; }
unix_path() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }

xsession_start
trap 'wineserver -k 2>/dev/null || true; xsession_cleanup' EXIT
wineboot -i >/dev/null 2>&1

wine "$setup" /S /CurrentUser >/dev/null 2>&1 || fail "the installer failed"
folder=$(unix_path '%LOCALAPPDATA%')/Programs/BankQueue
link="$(unix_path '%APPDATA%')/Microsoft/Windows/Start Menu/Programs/BankQueue.lnk"

# Exactly the zip's files, and the uninstaller.
expected=$( (unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||'; echo uninstall.exe) | sort)
installed=$(cd "$folder" 2>/dev/null && find . -type f | sed 's|^\./||' | sort) || fail "nothing in $folder"
[ "$installed" = "$expected" ] || fail "installed files differ from the zip's: $(diff <(echo "$expected") <(echo "$installed") || true)"
[ -f "$link" ] || fail "no Start-menu entry at $link"
wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' || fail "no uninstall entry"

# The installed program runs: Enter right after start presses "закрыть".
wine "$folder/bankqueue.exe" >/dev/null 2>&1 &
program=$!
xsession_track "$program"
xsession_wait_for 30 sh -c "xdotool search --name '^Моделирование очереди в банке\$' | grep -q ." || fail "no window"
window=$(xdotool search --name '^Моделирование очереди в банке$' | head -n 1)
xsession_wait_for 20 sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -qi $(printf '0x%x' "$window")" || fail "not active"
xdotool key Return
code=0
wait "$program" || code=$?
[ "$code" -eq 0 ] || fail "the installed program ended with $code"

# The uninstaller runs from a copy of itself, so the files go a moment after it returns.
wine "$folder/uninstall.exe" /S /CurrentUser >/dev/null 2>&1 || fail "the uninstaller failed"
gone() { [ ! -e "$folder" ] && [ ! -e "$link" ]; }
xsession_wait_for 30 gone || fail "left behind: $(find "$folder" "$link" 2>/dev/null)"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry stayed"
echo "installer_wine_test: installed, started, closed and uninstalled"
