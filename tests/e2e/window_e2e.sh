#!/usr/bin/env bash
# End-to-end run of the real program on a private Xvfb display with openbox as window manager:
# the X11 title and WM_CLASS, the outer size and place, typing into fields and pressing buttons from
# the keyboard, reading a result back through the clipboard, the error box (twice, with the focus back
# on the button in between; a dialog of the main window; its text copied with Ctrl+C), closing with
# Enter, and Enter right after start ending the program with exit code 0. Then: Qt's command-line
# options change nothing; the session manager's log-off ends it with 0 (LOGOFF_MANAGER is
# tests/e2e/LogoffManager); a maximised start restores to the laid-out outer size; SIGTERM
# and SIGHUP end the program with 0, also during a long run once it is over, SIGINT as by default; at
# 144 dpi the window keeps its place and outer size; a screen reader's view through AT-SPI; maximise and
# restore, under openbox and then under xfwm4, and the error box's window-manager hints; and without a
# display the program says so in one line and exits with 1.
#   window_e2e.sh BINARY LOGOFF_MANAGER   E2E_SHOTS=FOLDER keeps screenshots at 96 and 144 dpi there,
#                                         E2E_LONG_RUN=MINUTES sizes the long run to a slower build
set -euo pipefail
binary="$(realpath "$1")"
logoff_manager="$(realpath "$2")"
lib="$(dirname "$0")/../../scripts/lib"
. "$lib/xsession.sh"
. "$lib/title.sh"
caption='Моделирование очереди в банке'
title=$(application_title "$binary")
work="$xsession_dir"

fail() { echo "FAIL: $*" >&2; exit 1; }
wait_for() { xsession_wait_for "$@"; }

xsession_start

# start_program [ARGUMENT...]; a background job of a script starts with SIGINT ignored, so the program
# gets it back at its default, as from a terminal.
start_program() {
  env --default-signal=INT "$binary" "$@" >"$work/program.log" 2>&1 &
  program=$!
  xsession_track "$program"
  # xdotool gives up on an X error when a window it looks at goes away meanwhile (Qt makes and drops
  # helper windows at start), so the search is tried again.
  wait_for 10 sh -c "xdotool search --onlyvisible --name '^${caption}\$' | grep -q ." || fail_start "no main window"
  window=$(xdotool search --onlyvisible --name "^${caption}\$" | head -n 1)
  # Keys go to the active window: wait until the window manager has activated the new one.
  wait_for 10 sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -qi \"$(printf '0x%x' "$window")\"" ||
    fail_start "main window $(printf '0x%x' "$window") not activated"
}
# A start that fails says what the window manager and the program showed.
fail_start() {
  {
    echo "${xsession_wm}: $(xsession_focus_report)"
    echo "windows named so: $(xdotool search --name "^${caption}\$" | xargs -r printf '0x%x ')"
    echo "${xsession_wm} log:"; cat "$work/$xsession_wm.log"
    echo "program log:"; cat "$work/program.log"
  } >&2
  fail "$1"
}

# Waits for the program to end and checks its exit code: expect_exit [CODE], 0 unless given.
expect_exit() {
  local expected=${1:-0} deadline=$((SECONDS + ${2:-10}))
  while kill -0 "$program" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "program did not end"
    sleep 0.05
  done
  local code=0
  wait "$program" || code=$?
  [ "$code" -eq "$expected" ] || fail "exit code $code, not $expected: $(cat "$work/program.log")"
}
expect_exit_0() { expect_exit 0; }

key() { xdotool key --clearmodifiers --delay 5 "$@"; }
repeat() { local n=$1 k=$2; local keys=(); for ((i = 0; i < n; i++)); do keys+=("$k"); done; key "${keys[@]}"; }

start_program

# The real X11 title carries no application display name; WM_CLASS is the application title.
xprop -id "$window" _NET_WM_NAME | grep -qF "= \"${caption}\"" || fail "_NET_WM_NAME: $(xprop -id "$window" _NET_WM_NAME)"
xprop -id "$window" WM_CLASS | grep -qF "\"${title}\"" || fail "WM_CLASS: $(xprop -id "$window" WM_CLASS)"

# Outer size 929 x 403 at 180, 236: the client area plus openbox's frame.
outer_geometry() {
  local extents
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r left right top bottom <<<"$extents"
  local info x y w h
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  echo "$((x - left)),$((y - top)),$((w + left + right)),$((h + top + bottom))"
}
# expect_geometry GEOMETRY WHAT waits for the outer geometry to be GEOMETRY (left,top,width,height).
expect_geometry() {
  local geometry=""
  for _ in $(seq 100); do
    geometry=$(outer_geometry || true)
    [ "$geometry" = "$1" ] && return
    sleep 0.05
  done
  fail "${xsession_wm}: outer geometry $geometry, not $1 ($2)"
}
expect_laid_out_geometry() { expect_geometry "180,236,929,403" "$*"; }
expect_laid_out_geometry "as started"

# The right model from the keyboard. Tab order: Button1 Button2 Edit1..Edit6 Edit7 Edit8 Edit9 Edit11
# Button3 Edit10 Button4 Button5; the focus starts on Button1.
repeat 9 Tab                 # Edit8, service time
xdotool type --delay 5 4
key Tab; xdotool type --delay 5 3              # Edit9, arrivals per minute
repeat 3 Tab; xdotool type --delay 5 5         # Edit10, open desks
key shift+Tab Return                           # Button3
key shift+Tab ctrl+c                           # Edit11, whole text selected on keyboard focus
wait_for 5 sh -c '[ "$(xclip -o -selection clipboard)" = 12 ]' || fail "result '$(xclip -o -selection clipboard 2>&1)'"

# The left model with its fields empty: an error box, twice, the focus back on Button2 in between.
repeat 10 shift+Tab          # Edit11 back to Button2
for round in 1 2; do
  key Return
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) || fail "no error box ($round)"
  xprop -id "$box" WM_CLASS | grep -qF "\"${title}\"" || fail "error box WM_CLASS"
  wait_for 10 sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -qi \"$(printf '0x%x' "$box")\"" || fail "box not active"
  # A dialog of the main window itself, not of the program's group leader.
  transient=$(xprop -id "$box" WM_TRANSIENT_FOR)
  grep -qi "window id # $(printf '0x%x' "$window")\$" <<<"$transient" || fail "box $transient, not of the main window"
  key ctrl+c                 # nothing selected: the whole message, as it is
  wait_for 5 sh -c "[ \"\$(xclip -o -selection clipboard)\" = \"'' is not a valid integer value.\" ]" ||
    fail "copied from the box: '$(xclip -o -selection clipboard 2>&1)'"
  key Return                 # OK
  wait_for 10 sh -c "! xdotool search --onlyvisible --name '^${title}\$'" || fail "box stayed open ($round)"
  wait_for 10 sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -qi \"$(printf '0x%x' "$window")\"" ||
    fail "main window not active again ($round)"
done

# Button2 still has the focus: Shift+Tab reaches Button1, and Enter closes the program.
key shift+Tab Return
expect_exit_0

# Enter right after start presses the close button.
start_program
key Return
expect_exit_0

# Qt's own options do nothing: neither the title, the place and size, the direction nor the look.
printf 'QWidget { background: #ff0000; }\n' >"$work/red.qss"
start_program -reverse -qwindowtitle Foo -qwindowgeometry 500x300+20+30 -geometry 400x200+10+10 \
  -stylesheet "$work/red.qss" -platform offscreen
xprop -id "$window" _NET_WM_NAME | grep -qF "= \"${caption}\"" || fail "options changed the title"
expect_laid_out_geometry "with Qt's options"
# Button1 sits at the top right in the layout; mirrored, the top left would hold it.
pixel() { import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'; }
[ "$(pixel 5 5)" != FF0000 ] || fail "the style sheet option was read"
[ "$(pixel 850 30)" != "$(pixel 5 30)" ] || fail "no close button at the top right"
[ "$(pixel 60 30)" = "$(pixel 5 5)" ] || fail "something at the top left: mirrored by -reverse?"
key Return
expect_exit_0

# The session manager logs the user off: the program agrees without asking and ends with 0.
"$logoff_manager" >"$work/session-manager.out" 2>&1 &
manager=$!
xsession_track "$manager"
wait_for 5 test -s "$work/session-manager.out" || fail "no session manager"
export SESSION_MANAGER="$(head -n 1 "$work/session-manager.out")"
start_program
kill -s USR1 "$manager"
expect_exit_0
code=0
wait "$manager" || code=$?
[ "$code" -eq 0 ] || fail "log-off not agreed ($code): $(cat "$work/session-manager.out")"
unset SESSION_MANAGER

# Started maximised by the window manager, the window restores to the laid-out outer size and place.
xsession_openbox_rule "$title"
start_program
wait_for 10 sh -c "xprop -id $window _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "not started maximised"
xdotool mousemove 640 8 click --repeat 2 --delay 80 1 # a double click on the title bar restores it
wait_for 10 sh -c "! xprop -id $window _NET_WM_STATE | grep -q MAXIMIZED" || fail "not restored"
expect_laid_out_geometry "restored after a maximised start"
key Return
expect_exit_0
xsession_openbox_rule ""

# SIGTERM and SIGHUP close the window and end the program with 0; SIGINT ends it as by default.
for signal in TERM HUP; do
  start_program
  kill -s "$signal" "$program"
  expect_exit_0
done
start_program
kill -s INT "$program"
expect_exit $((128 + 2))

# A signal during a long run ends the program once the run is over. The run lasts seconds: the wide
# range's minutes, which no table serves, a thousand million of them in an optimised build (some 2.5 s
# here), E2E_LONG_RUN in a slower one.
start_program
repeat 2 Tab; xdotool type --delay 5 2000000000       # Edit1
key Tab; xdotool type --delay 5 2000000000            # Edit2
key Tab; xdotool type --delay 5 "${E2E_LONG_RUN:-1000000000}" # Edit3
key Tab; xdotool type --delay 5 1000                  # Edit4
key Tab; xdotool type --delay 5 1000000               # Edit5
repeat 2 Tab; xdotool type --delay 5 1                # Edit7
repeat 7 shift+Tab; key Return                        # Button2
sleep 0.2
kill -s TERM "$program"
sleep 0.2
kill -0 "$program" 2>/dev/null || fail "SIGTERM ended the program in the middle of a run"
expect_exit 0 30

# At 144 dpi, announced as desktops do or through Qt's variables, only the controls grow: the window
# keeps its place and outer size in screen pixels.
shot() { [ -z "${E2E_SHOTS:-}" ] || { mkdir -p "$E2E_SHOTS"; import -window root "$E2E_SHOTS/$1.png"; }; }
start_program
expect_laid_out_geometry "at 96 dpi"
shot 96dpi
key Return
expect_exit_0
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	144"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program
expect_laid_out_geometry "with Xft.dpi 144"
shot 144dpi
# The page scrolls there, but no key pressed in a field moves it: the scroll position, read through
# AT-SPI, stays where focusing Edit1 and then Edit5 put it through Up, Down, PageUp and PageDown.
scroll_position() { "$(dirname "$0")/atspi_scroll_position.py" "$title"; }
keys_keep_the_page() { # keys_keep_the_page FIELD TABS
  repeat "$2" Tab
  sleep 0.3
  local before after keys
  before=$(scroll_position) || fail "no scroll position for $1"
  for keys in Up Down Prior Next; do
    repeat 3 "$keys"
    sleep 0.2
    after=$(scroll_position) || fail "no scroll position for $1"
    echo "144 dpi: $1, $keys three times: scroll position $before before, $after after"
    [ "$after" = "$before" ] || fail "$keys in $1 scrolled the page from $before to $after"
  done
}
keys_keep_the_page Edit1 2
keys_keep_the_page Edit5 4
repeat 6 shift+Tab; key Return # Button1
expect_exit_0
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
xprop -root -remove RESOURCE_MANAGER
for variable in QT_FONT_DPI=144 QT_SCALE_FACTOR=1.5; do
  export "$variable"
  start_program
  expect_laid_out_geometry "with $variable"
  key Return
  expect_exit_0
  unset "${variable%%=*}"
done

# A screen reader's view through AT-SPI: the window is a frame named by its caption, and the error
# box an alert named by its message.
atspi() { "$(dirname "$0")/atspi_windows.py" "$title" "$1"; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program
atspi frame | grep -qxF "frame|${caption}" || fail "AT-SPI sees the window as: $(atspi frame)"
repeat 2 Tab; xdotool type --delay 5 abc # Edit1
key shift+Tab Return                     # Button2
atspi alert | grep -qxF "alert|'abc' is not a valid integer value." || fail "AT-SPI sees the box as: $(atspi alert)"
echo "AT-SPI: $(atspi alert | grep '^alert')"
key Return
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^${title}\$'" || fail "box stayed open"
key shift+Tab Return
expect_exit_0
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# Maximise and restore are the window manager's, under openbox and under xfwm4: maximised, the window
# fills the work area; restored, it is back at its place and outer size, three rounds, the first by
# double clicks on the title bar, the others by the request a maximise button sends. A size the user
# chose stays through a round. The error box, of a fixed size, offers no minimise or maximise.
work_area() { xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ' ' | cut -d, -f1-4; }
title_bar_double_click() {
  local top x y w
  top=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ' | cut -d, -f3)
  IFS=, read -r x y w _ <<<"$(outer_geometry)"
  xdotool mousemove "$((x + w / 2))" "$((y + top / 2))" click --repeat 2 --delay 80 1
}
maximise_round() { # maximise_round ROUND BY RESTORED
  local round=$1 by=$2 restored=$3
  if [ "$by" = click ]; then title_bar_double_click; else wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz; fi
  wait_for 10 sh -c "xprop -id $window _NET_WM_STATE | grep MAXIMIZED_HORZ | grep -q MAXIMIZED_VERT" ||
    fail "${xsession_wm}: not maximised (round $round)"
  expect_geometry "$(work_area)" "maximised, round $round"
  echo "${xsession_wm}: round $round, maximised: $(outer_geometry)"
  if [ "$by" = click ]; then title_bar_double_click; else wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz; fi
  wait_for 10 sh -c "! xprop -id $window _NET_WM_STATE | grep -q MAXIMIZED" || fail "${xsession_wm}: not restored (round $round)"
  expect_geometry "$restored" "restored, round $round"
  echo "${xsession_wm}: round $round, restored: $(outer_geometry)"
}
window_manager_checks() {
  start_program
  expect_laid_out_geometry "as started"
  maximise_round 1 click 180,236,929,403
  maximise_round 2 request 180,236,929,403
  maximise_round 3 request 180,236,929,403
  xdotool windowsize "$window" 700 300
  wait_for 10 sh -c "xwininfo -id $window | grep -q 'Width: 700'" || fail "${xsession_wm}: not resized"
  sleep 0.3 # nothing must refit it meanwhile
  local chosen
  chosen=$(outer_geometry)
  [ "${chosen#180,236,}" != "929,403" ] || fail "${xsession_wm}: the chosen size was undone"
  maximise_round "with a chosen size" request "$chosen"
  key Tab Return # Button2 with its fields empty: an error box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) || fail "no error box"
  # Motif hints: functions and decorations without minimise (0x8, 0x20) or maximise (0x10, 0x40).
  local hints functions decorations
  hints=$(xprop -id "$box" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r _ functions decorations _ <<<"$hints"
  [ -n "$decorations" ] && (((functions & 0x18) == 0 && (decorations & 0x60) == 0)) ||
    fail "box's Motif hints $hints"
  # openbox lets any window be minimised whatever its hints say, so there only maximising is checked.
  local refused='MAXIMIZE|MINIMIZE'
  [ "$xsession_wm" = xfwm4 ] || refused=MAXIMIZE
  wait_for 10 sh -c "xprop -id $box _NET_WM_ALLOWED_ACTIONS | grep -q CLOSE" || fail "${xsession_wm}: no allowed actions"
  ! xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -qE "$refused" ||
    fail "${xsession_wm}: the box may be $(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)"
  key Return
  wait_for 10 sh -c "! xdotool search --onlyvisible --name '^${title}\$'" || fail "box stayed open"
  key shift+Tab Return
  expect_exit_0
}
window_manager_checks
xsession_stop_wm
xsession_start_wm xfwm4
window_manager_checks

# Without a display: one line that says how to run headless, exit code 1, no abort.
no_display() {
  local code=0
  env "$@" "$binary" >"$work/no-display.out" 2>"$work/no-display.err" || code=$?
  [ "$code" -eq 1 ] || fail "exit code $code without a display ($*)"
  [ ! -s "$work/no-display.out" ] || fail "output on stdout without a display ($*)"
  [ "$(wc -l <"$work/no-display.err")" -eq 1 ] || fail "not one line without a display ($*): $(cat "$work/no-display.err")"
  grep -q "no display could be opened" "$work/no-display.err" && grep -qF "xvfb-run -a $binary" "$work/no-display.err" || fail "message ($*): $(cat "$work/no-display.err")"
}
no_display -u DISPLAY -u QT_QPA_PLATFORM
no_display -u QT_QPA_PLATFORM DISPLAY=:"$((${DISPLAY#:} + 1000))"
no_display QT_QPA_PLATFORM=nosuchplatform
echo "e2e passed"
