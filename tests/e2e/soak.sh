#!/usr/bin/env bash
# Long use of the real program under Xvfb, from the keyboard only: several hundred presses of the two
# model buttons mixing successful runs, conversion errors and division errors, each result read back
# through the clipboard and checked, each error box checked and dismissed, then the close button.
#   tests/e2e/soak.sh [BINARY]        default build/app/ui/bankqueue
#   SOAK_PRESSES=300 SOAK_SEED=1      how many model presses, and the seed of the choices
#   SOAK_RSS_GROWTH_KB=4096           how far the resident memory may grow after the warm-up
# Exit status 0 when every press gave what it should, memory stayed flat and the program exited with 0.
#
# Error boxes cannot be read from outside the program, so each is checked by its caption, by closing
# with the expected key or click, and by its picture: every box of one message must look exactly like
# the first box of that message, and boxes of different messages must differ.
set -euo pipefail
cd "$(dirname "$0")/../.."

binary=${1:-build/app/ui/bankqueue}
presses=${SOAK_PRESSES:-300}
RANDOM=${SOAK_SEED:-1}
growth_limit_kb=${SOAK_RSS_GROWTH_KB:-4096}
warmup=40
. scripts/lib/xsession.sh
. scripts/lib/title.sh
title='Моделирование очереди в банке' # the main window's own caption
caption=$(application_title "$binary") # the error boxes' caption

for tool in Xvfb xdotool xclip xwininfo xprop openbox import; do
  command -v "$tool" >/dev/null || { echo "soak.sh: $tool is needed (scripts/install-deps.sh test)" >&2; exit 2; }
done
[ -x "$binary" ] || { echo "soak.sh: no program at $binary (make build)" >&2; exit 2; }
binary=$(realpath "$binary")

# The failure artefacts are made in the private folder, which goes away on exit; what a failure leaves
# behind is copied into the build folder beside the program.
work=$xsession_dir
keep=$(dirname "$binary")/soak-failure
press=0
fail() {
  echo "soak: FAILED at press $press: $*" >&2
  mkdir -p "$keep"
  if [ -s "$work/program.log" ]; then
    cp "$work/program.log" "$keep/program.log"
    echo "soak: the program's output is in $keep/program.log" >&2
  fi
  [ -n "${DISPLAY:-}" ] && import -window root "$work/fail.png" 2>/dev/null && cp "$work/fail.png" "$keep/screen.png" &&
    echo "soak: screen saved as $keep/screen.png" >&2
  [ -s "$work/box.png" ] && cp "$work/box.png" "$keep/box.png" && echo "soak: the odd box saved as $keep/box.png" >&2
  exit 1
}

xsession_start

"$binary" >"$work/program.log" 2>&1 &
program=$!
xsession_track "$program"
timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null || fail "the window did not appear"

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$program/status"; }

# The tab order of the window; the focus starts on Button1.
order=(Button1 Button2 Edit1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Edit8 Edit9 Edit11 Button3 Edit10 Button4 Button5)
declare -A index
for i in "${!order[@]}"; do index[${order[i]}]=$i; done
focus=0

# Moves the focus with Tab or Shift+Tab, whichever is shorter.
go() {
  local target=${index[$1]} n=${#order[@]} keys=()
  local forward=$(((target - focus + n) % n)) backward=$(((focus - target + n) % n))
  if ((forward <= backward)); then
    for ((i = 0; i < forward; i++)); do keys+=(Tab); done
  else
    for ((i = 0; i < backward; i++)); do keys+=(shift+Tab); done
  fi
  ((${#keys[@]} == 0)) || xdotool key --delay 1 "${keys[@]}"
  focus=$target
}

# Types Text into a field; reaching it from the keyboard selects its text, so typing replaces it.
put() {
  go "$1"
  if [ -z "$2" ]; then
    xdotool key BackSpace
  else
    xdotool type --delay 1 -- "$2"
  fi
}

# Sets field to a field's text, read with Ctrl+A, Ctrl+C and the clipboard. An empty field copies
# nothing, so the clipboard holds a marker first; the field is taken as empty when the marker stays put
# for a while. (Not called in $(...): the focus it moves to must be remembered.)
marker=soak-marker
read_field() {
  go "$1"
  printf '%s' "$marker" | xclip -selection clipboard -i
  xdotool key ctrl+a ctrl+c
  local tries=${2:-100}
  for ((t = 0; t < tries; t++)); do
    field=$(xclip -selection clipboard -o 2>/dev/null || true)
    [ "$field" != "$marker" ] && return
    sleep 0.02
  done
  field=''
}

visible_box() { xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1 || true; }

# The picture of a box above its button row (the button looks different under the mouse), once two
# grabs in a row agree (it has been painted).
box_picture() {
  local previous='' current
  for ((t = 0; t < 50; t++)); do
    current=$(import -window "$1" -gravity north -crop 100%x100%+0-48 +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1)
    [ "$current" = "$previous" ] && { echo "$current"; return; }
    previous=$current
    sleep 0.02
  done
  echo "$current"
}

declare -A picture_of # message -> picture
declare -A message_of # picture -> message
dismissals=(Return Escape space click)
boxes=0

# Waits for the error box with Message, checks it and dismisses it one of four ways.
expect_box() {
  local message=$1 box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$caption\$" 2>/dev/null | head -1) ||
    fail "no error box for \"$message\""
  [ -n "$box" ] || fail "no error box for \"$message\""
  local picture
  picture=$(box_picture "$box")
  if [ -z "${picture_of[$message]:-}" ]; then
    [ -z "${message_of[$picture]:-}" ] || fail "the box for \"$message\" looks like the one for \"${message_of[$picture]}\""
    picture_of[$message]=$picture
    message_of[$picture]=$message
  elif [ "${picture_of[$message]}" != "$picture" ]; then
    import -window "$box" "$work/box.png" || true
    fail "the box for \"$message\" looks different from its first one"
  fi
  local way=${dismissals[boxes % ${#dismissals[@]}]}
  boxes=$((boxes + 1))
  if [ "$way" = click ]; then
    # The single OK button sits at the bottom right of the box. xwininfo gives the box's place on the
    # screen; xdotool's own would count the window manager's frame twice.
    local info x y width height
    info=$(xwininfo -id "$box")
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    width=$(awk '/Width:/ {print $NF}' <<<"$info")
    height=$(awk '/Height:/ {print $NF}' <<<"$info")
    xdotool mousemove $((x + width - 44)) $((y + height - 20)) click 1 mousemove 0 0
  else
    xdotool key "$way"
  fi
  for ((t = 0; t < 250; t++)); do
    [ -z "$(visible_box)" ] && return
    sleep 0.02
  done
  fail "the box for \"$message\" did not close with $way"
}

conversion() { printf "'%s' is not a valid integer value." "$1"; }
bad_texts=('' abc 1.5 '42 ' '+-7' '$100000000' 2147483648 '1e3' ' - 5' 0x)
bad_text() { text=${bad_texts[RANDOM % ${#bad_texts[@]}]}; }
share_pattern='^(0|1|0\.[0-9]*[1-9]|[1-9](\.[0-9]*[1-9])?E-[1-9][0-9]*)$'

# Left model. Fields in reading order: Edit1 Edit7 Edit2 Edit3 Edit4 Edit5.
left() {
  local fields=("$@")
  put Edit1 "${fields[0]}"
  put Edit2 "${fields[2]}"
  put Edit3 "${fields[3]}"
  put Edit4 "${fields[4]}"
  put Edit5 "${fields[5]}"
  put Edit6 stale
  put Edit7 "${fields[1]}"
  go Button2
  xdotool key space
  press=$((press + 1))
}

right() { # ServiceTime DeskCount ArrivalsPerMinute
  put Edit8 "$1"
  put Edit9 "$3"
  put Edit11 stale
  put Edit10 "$2"
  go Button3
  xdotool key Return
  press=$((press + 1))
}

check_left_share() {
  read_field Edit6
  local share=$field
  [ -n "$(visible_box)" ] && fail "an error box after a run that should succeed"
  [[ $share =~ $share_pattern ]] || fail "the share \"$share\" is no number in [0, 1]"
  [ -z "${1:-}" ] || [ "$share" = "$1" ] || fail "the share is \"$share\", not \"$1\""
}

check_unchanged() {
  read_field "$1"
  [ "$field" = stale ] || fail "$1 holds \"$field\" after an error"
}

start=$(date +%s)
while ((press < presses)); do
  if ((press == warmup)); then rss_warm=$(rss_kb); fi
  case $((RANDOM % 9)) in
    0 | 1) # a run with random bounds: any share
      max=$((2 + RANDOM % 8))
      left "$max" $((1 + RANDOM % (max - 1))) $((RANDOM % 20)) $((1 + RANDOM % 5000)) $((RANDOM % 6)) $((1 + RANDOM % 9))
      check_left_share ;;
    2) # nobody arrives: every minute bad when the acceptable wait is negative, none otherwise
      if ((RANDOM % 2)); then
        left 3 1 0 $((1 + RANDOM % 100)) -1 2; check_left_share 1
      else
        left 3 1 0 $((1 + RANDOM % 100)) $((RANDOM % 3)) 2; check_left_share 0
      fi ;;
    3) # a conversion error in one of the left fields; the fields before it are valid
      bad_text
      fields=(5 1 10 100 3 4)
      fields[RANDOM % 6]=$text
      left "${fields[@]}"
      expect_box "$(conversion "$text")"
      check_unchanged Edit6 ;;
    4) # division errors
      case $((RANDOM % 3)) in
        0) left 0 0 10 50 3 4; expect_box "Floating point division by zero." ;;
        1) left 5 1 10 0 3 4; expect_box "Invalid floating point operation." ;;
        2) left 5 1 0 50 3 0; expect_box "Invalid floating point operation." ;;
      esac
      check_unchanged Edit6 ;;
    5 | 6) # the desk count
      service=$((RANDOM % 50 - 5)) desks=$((RANDOM % 200 - 20)) arrivals=$((RANDOM % 40 - 5))
      right "$service" "$desks" "$arrivals"
      need=$((service * arrivals))
      read_field Edit11
      count=$field
      [ -n "$(visible_box)" ] && fail "an error box after a desk count"
      [ "$count" = $((need > desks ? need : desks)) ] || fail "desk count \"$count\" for $service, $desks, $arrivals"
      ;;
    7) # the need wraps: 65536 x 65536 is 0
      right 65536 -3 65536
      read_field Edit11
      count=$field
      [ "$count" = 0 ] || fail "desk count \"$count\" for 65536, -3, 65536" ;;
    8) # a conversion error on the right, then both clear buttons
      bad_text
      fields=(4 5 3)
      fields[RANDOM % 3]=$text
      right "${fields[@]}"
      expect_box "$(conversion "$text")"
      check_unchanged Edit11
      go Button4; xdotool key space
      go Button5; xdotool key Return
      for name in Edit11 Edit6 Edit8; do
        read_field "$name" 10
        [ -z "$field" ] || fail "$name is not empty after clearing"
      done ;;
  esac
done
rss_end=$(rss_kb)
elapsed=$(($(date +%s) - start))

# Close with Button1 from the keyboard.
go Button1
xdotool key Return
for ((t = 0; t < 500; t++)); do kill -0 "$program" 2>/dev/null || break; sleep 0.02; done
kill -0 "$program" 2>/dev/null && fail "the program did not close"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "the program exited with $status"

growth=$((rss_end - rss_warm))
printf 'soak: %d presses (%d error boxes, %d kinds of box) in %d s; VmRSS %d kB after %d presses, %d kB at the end (%+d kB, limit %d); exit code %d\n' \
  "$press" "$boxes" "${#picture_of[@]}" "$elapsed" "$rss_warm" "$warmup" "$rss_end" "$growth" "$growth_limit_kb" "$status"
((growth <= growth_limit_kb)) || { echo "soak: FAILED: resident memory grew by $growth kB" >&2; exit 1; }
