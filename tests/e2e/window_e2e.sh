#!/usr/bin/env bash
# End-to-end run of the real program on a private Xvfb display with openbox as window manager:
# the X11 title and WM_CLASS, the outer size and place, typing into fields and pressing buttons from
# the keyboard, reading a result back through the clipboard, the error box (twice, with the focus
# back on the button in between), closing with Enter, and Enter right after start ending the program
# with exit code 0.
#   window_e2e.sh BINARY
set -euo pipefail
binary="$(realpath "$1")"
lib="$(dirname "$0")/../../scripts/lib"
. "$lib/xsession.sh"
. "$lib/title.sh"
caption='Моделирование очереди в банке'
title=$(application_title "$binary")
work="$xsession_dir"

fail() { echo "FAIL: $*" >&2; exit 1; }
wait_for() { xsession_wait_for "$@"; }

xsession_start

start_program() {
  "$binary" >"$work/program.log" 2>&1 &
  program=$!
  xsession_track "$program"
  window=$(timeout 10 xdotool search --sync --onlyvisible --name "^${caption}\$" | head -n 1) || fail "no main window"
  # Keys go to the active window: wait until openbox has activated the new one.
  wait_for 10 sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -qi \"$(printf '0x%x' "$window")\"" ||
    fail "main window not activated"
}

# Waits for the program to end and checks its exit code.
expect_exit_0() {
  local deadline=$((SECONDS + 10))
  while kill -0 "$program" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "program did not end"
    sleep 0.05
  done
  local code=0
  wait "$program" || code=$?
  [ "$code" -eq 0 ] || fail "exit code $code"
}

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
geometry=""
for _ in $(seq 100); do
  geometry=$(outer_geometry || true)
  [ "$geometry" = "180,236,929,403" ] && break
  sleep 0.05
done
[ "$geometry" = "180,236,929,403" ] || fail "outer geometry $geometry"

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
echo "e2e passed"
