#!/usr/bin/env bash
# End-to-end run of the real Windows program under Wine, on a private Xvfb display with openbox as
# window manager. The program is a copy named BANKQUEUE.EXE, so that the title rule shows: its error
# box is captioned "Bankqueue". Checked: the window's caption, place and size; the right model from
# the keyboard (4, 3, 5 gives 12, read back through the clipboard); the left model with empty fields
# gives the error box, with the stop icon, which OK closes, the focus back on the button, twice; with
# its fields filled it gives a share of bad minutes; Enter
# on "закрыть" ends the program with exit code 0; started with show command 3 the window is maximised;
# with 7 it starts minimised and inactive, and restored it is as laid out; the end of the session ends it
# with exit code 0.
#   window_wine_e2e.sh BANKQUEUE.EXE WINDOWPROBE.EXE   E2E_SHOTS=FOLDER keeps screenshots there
set -euo pipefail
source_exe=$(realpath "$1")
probe_exe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
lib=$here/../../scripts/lib
export WINEPREFIX=${WINEPREFIX:-$(realpath "$here/../..")/build/windows/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
. "$lib/xsession.sh"
caption='Моделирование очереди в банке'
title=Bankqueue
work=$xsession_dir

fail() {
  echo "FAIL: $*" >&2
  [ -z "${E2E_SHOTS:-}" ] || import -window root "$E2E_SHOTS/wine-failure.png" || true
  [ ! -f "$work/program.log" ] || sed 's/^/  program: /' "$work/program.log" >&2
  exit 1
}
wait_for() { xsession_wait_for "$@"; }

xsession_start
# Wine's own X driver and its server belong to this display: a server of another display would be reused.
wineserver -k 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true; xsession_cleanup' EXIT

# The program with the DLLs and plugins it loads, from the zip's folder, under the name the title rule
# turns into "Bankqueue".
package=$(dirname "$source_exe")/package
folder=$(find "$package" -mindepth 1 -maxdepth 1 -type d -name 'bankqueue-*-win64' | head -n 1)
[ -n "$folder" ] || fail "no package folder in $package"
cp -r "$folder" "$work/app"
mv "$work/app/bankqueue.exe" "$work/app/BANKQUEUE.EXE"
exe=$work/app/BANKQUEUE.EXE
windows_exe="Z:${exe//\//\\}"

# start_program [start | vbs N]: plainly, through "start /max", or through WScript.Shell.Run with show
# command N; waits for the main window unless it is to start minimised.
start_program() {
  case "${1:-}" in
    start) wine start /wait /max "$windows_exe" >"$work/program.log" 2>&1 & ;;
    vbs)
      printf 'WScript.Quit CreateObject("WScript.Shell").Run("""%s""", %d, True)\r\n' "$windows_exe" "$2" >"$work/run.vbs"
      wine cscript //nologo "Z:${work//\//\\}\\run.vbs" >"$work/program.log" 2>&1 &
      ;;
    *) wine "$exe" >"$work/program.log" 2>&1 & ;;
  esac
  program=$!
  xsession_track "$program"
  wait_for 30 sh -c "xdotool search --name '^${caption}\$' | grep -q ." || fail "no main window"
  window=$(xdotool search --name "^${caption}\$" | head -n 1)
}

is_active() { xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$1")"; }
wait_active() { wait_for 20 is_active "$1" || fail "$2 not active"; }

expect_exit() {
  local deadline=$((SECONDS + 20)) code=0
  while kill -0 "$program" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "program did not end"
    sleep 0.1
  done
  wait "$program" || code=$?
  [ "$code" -eq 0 ] || fail "exit code $code, not 0"
}

key() { xdotool key --clearmodifiers --delay 20 "$@"; }
repeat() { local n=$1 k=$2; local keys=(); for ((i = 0; i < n; i++)); do keys+=("$k"); done; key "${keys[@]}"; }
type_text() { xdotool type --delay 20 "$1"; }

# probe CAPTION [restore]: what Windows says of the window (tests/windows/WindowProbe.cpp).
probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
probe_field() { probe "$1" | sed -n "s/^$2 //p"; }
expect_field() {
  local caption=$1 field=$2 expected=$3 seen=""
  for _ in $(seq 60); do
    seen=$(probe_field "$caption" "$field")
    [ "$seen" = "$expected" ] && return
    sleep 0.25
  done
  fail "$field of '$caption' is '$seen', not '$expected' ($4)"
}
shot() { [ -z "${E2E_SHOTS:-}" ] || { mkdir -p "$E2E_SHOTS"; import -window root "$E2E_SHOTS/$1.png"; }; }

# The outer size 929 x 403 at 180, 236, as Qt places its frame. Wine's own window rectangle is wider by
# a sizing border of 4 pixels on the left, the right and below, which Qt's frame leaves out.
laid_out="176 236 937 407"

start_program
expect_field "$caption" rect "$laid_out" "as started"
expect_field "$caption" state normal "as started"
expect_field "$caption" foreground yes "as started"
shot wine-window

# The right model from the keyboard. Tab order: Button1 Button2 Edit1..Edit6 Edit7 Edit8 Edit9 Edit11
# Button3 Edit10 Button4 Button5; the focus starts on Button1.
repeat 9 Tab                            # Edit8, service time
type_text 4
key Tab; type_text 3                    # Edit9, arrivals per minute
repeat 3 Tab; type_text 5               # Edit10, open desks
key shift+Tab Return                    # Button3
key shift+Tab ctrl+c                    # Edit11, whole text selected on keyboard focus
wait_for 10 sh -c '[ "$(xclip -o -selection clipboard)" = 12 ]' || fail "right model gave '$(xclip -o -selection clipboard 2>&1)'"

# The left model with its fields empty: the error box, captioned by the title rule, with the stop icon
# in red, twice; OK closes it and the main window is active again, the focus on Button2.
repeat 10 shift+Tab                     # Edit11 back to Button2
for round in 1 2; do
  key Return
  expect_field "$title" foreground yes "error box, round $round"
  read -r left top width height <<<"$(probe_field "$title" rect)"
  shot wine-error-box
  # The stop icon is the only red in the box.
  red=$(import -window root -crop "${width}x${height}+${left}+${top}" png:- |
    convert png:- -fx 'r > 0.6 && g < 0.35 && b < 0.35' -format '%[fx:round(mean * w * h)]' info:)
  [ "$red" -gt 50 ] || fail "no stop icon in the error box ($red red pixels, round $round)"
  key Return                            # OK
  wait_for 20 sh -c "! wine '$probe_exe' '$title' >/dev/null 2>&1" || fail "box stayed open ($round)"
  expect_field "$caption" foreground yes "after the box, round $round"
done
# Button2 still has the focus: the fields after it take the left model's input (Edit7, the minimum
# service time, comes after Edit6), and its press writes a share of bad minutes into Edit6.
key Tab; type_text 5                    # Edit1, maximum service time
key Tab; type_text 3                    # Edit2, maximum arrivals
key Tab; type_text 1000                 # Edit3, simulation time
key Tab; type_text 2                    # Edit4, acceptable wait
key Tab; type_text 2                    # Edit5, desks
repeat 2 Tab; type_text 1               # Edit7, minimum service time
repeat 7 shift+Tab; key Return         # Button2
repeat 6 Tab; key ctrl+c                # Edit6
wait_for 10 sh -c 'xclip -o -selection clipboard | grep -qxE "0|1|0\.[0-9]+"' ||
  fail "left model gave '$(xclip -o -selection clipboard 2>&1)'"
# Shift+Tab from Edit6 back to Button1, and Enter closes the program.
repeat 7 shift+Tab; key Return
expect_exit

# Show command 3: maximised. Enter presses "закрыть", which has the focus.
start_program start
expect_field "$caption" state maximized "show command 3"
wait_active "$window" "maximised window"
key Return
expect_exit

# Show command 7: minimised to the taskbar and not active; restored, as laid out.
start_program vbs 7
expect_field "$caption" state minimized "show command 7"
expect_field "$caption" foreground no "show command 7"
probe "$caption" restore >/dev/null
expect_field "$caption" state normal "restored after show command 7"
expect_field "$caption" rect "$laid_out" "restored after show command 7"
wait_active "$window" "restored window"
key Return
expect_exit

# The end of the session: the program agrees and ends with exit code 0.
start_program
expect_field "$caption" foreground yes "before the end of the session"
wine wineboot --end-session >/dev/null 2>&1 || true
expect_exit
echo "window_wine_e2e: all checks passed"
