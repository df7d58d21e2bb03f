#!/usr/bin/env bash
# Installs the package built by CheckDeb.sh on this machine with dpkg, starts the program the way its menu entry
# does under a private Xvfb with a window manager, checks the window's caption and class, closes the window as
# a user would (Alt+F4 through the window manager), and purges the package again, checking that none of its
# files remain. It changes the machine, so it runs only when asked for with BANKQUEUE_SYSTEM_TESTS=1 (the
# fresh-root test does, inside a root of its own). Needs root; exits with 77 (skipped) without it, without
# being asked, or when the machine already has the program installed, which this test must not touch.
#   CheckDpkgInstall.sh DEB_DIR PROJECT_VERSION
set -euo pipefail
deb_dir=$1 version=$2
here=$(dirname "$0")
. "$here/Common.sh"
skip() {
  echo "SKIP: $*"
  exit 77
}

caption="Моделирование очереди в банке"
deb=$deb_dir/bankqueue_$version-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb (the install.deb test makes it)"
[ "${BANKQUEUE_SYSTEM_TESTS:-0}" = 1 ] ||
  skip "this test installs and purges the package on this machine; BANKQUEUE_SYSTEM_TESTS=1 runs it"
[ "$(id -u)" -eq 0 ] || skip "installing a package with dpkg needs root; run the tests as root to include this one"
need_tools dpkg Xvfb openbox xdotool xprop flock

# Test runs in other build trees would install and purge the same package: one at a time, holding a lock on
# dpkg's own folder, which leaves no file behind (dpkg itself locks files inside it, not the folder).
exec 9</var/lib/dpkg
flock -w 120 9 || fail "another run of this test holds the lock on /var/lib/dpkg"

if dpkg-query -W -f='${Status}' bankqueue 2>/dev/null | grep -q 'ok installed'; then
  skip "the package bankqueue is installed on this machine; remove it (dpkg --purge bankqueue) to run this test"
fi
# The package's paths, and which of them exist already: a stray file would be overwritten and then purged.
mapfile -t paths < <(dpkg-deb --contents "$deb" | awk '{ sub(/^\./, "", $6); sub(/\/$/, "", $6); if ($6 != "") print $6 }')
existing=()
for path in "${paths[@]}"; do
  if [ -d "$path" ]; then
    existing+=("$path")
  elif [ -e "$path" ]; then
    skip "$path exists and belongs to no package (an earlier 'make install'?); remove it to run this test"
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/bankqueue-dpkg.XXXXXX")
installed=0 program_pid="" wm_pid="" xvfb_pid=""
# A process that does not end on SIGTERM within 5 s gets SIGKILL; nothing here may hang.
stop_process() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# Runs on every exit, with errexit off: a failing step here must not cut the cleaning short.
cleanup() {
  set +e
  local pid
  for pid in $program_pid $wm_pid $xvfb_pid; do
    stop_process "$pid"
  done
  [ $installed -eq 1 ] && dpkg --purge bankqueue >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

installed=1
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  fail "dpkg -i failed"
}
[ "$(dpkg-query -W -f='${Status} ${Version}' bankqueue)" = "install ok installed $version-1" ] ||
  fail "after dpkg -i: $(dpkg-query -W -f='${Status} ${Version}' bankqueue)"

desktop=$(dpkg -L bankqueue | grep '^/usr/share/applications/.*\.desktop$')
exec_line=$(desktop_key Exec "$desktop")
wm_class=$(desktop_key StartupWMClass "$desktop")
[ "$(PATH=/usr/bin:/bin command -v "$exec_line")" = /usr/bin/bankqueue ] ||
  fail "Exec=$exec_line does not start the installed /usr/bin/bankqueue"

# A display of our own: Xvfb picks a free number and writes it to fd 3 once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
  kill -0 $xvfb_pid 2>/dev/null || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
  sleep 0.1
done
display=$(cat "$work/display")
[[ "$display" =~ ^[0-9]+$ ]] || fail "Xvfb gave no display number within 10 s"
export DISPLAY=:$display
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { cat "$work/openbox.log"; fail "openbox did not start"; }

# Started as the menu does: the Exec line, found on PATH, with the X platform whatever the caller's setting.
env -u QT_QPA_PLATFORM PATH=/usr/bin:/bin "$exec_line" >"$work/program.log" 2>&1 &
program_pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid $program_pid --name "^$caption\$" 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 $program_pid 2>/dev/null || { cat "$work/program.log"; fail "the installed program ended before showing a window"; }
  sleep 0.1
done
[ -n "$window" ] || { cat "$work/program.log"; fail "no window captioned \"$caption\" within 20 s"; }

name=$(xprop -id "$window" _NET_WM_NAME)
[ "$name" = "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" ] || fail "the window's name: $name"
class=$(xprop -id "$window" WM_CLASS)
[[ "$class" == *", \"$wm_class\"" ]] || fail "the window's $class does not match StartupWMClass=$wm_class"

timeout 10 xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 || fail "could not activate the window"
for _ in $(seq 100); do
  kill -0 $program_pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $program_pid 2>/dev/null && fail "the program still runs 10 s after Alt+F4"
status=0
wait $program_pid || status=$?
program_pid=""
[ $status -eq 0 ] || { cat "$work/program.log"; fail "the program exited with $status after Alt+F4"; }

dpkg --purge bankqueue >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  fail "dpkg --purge failed"
}
installed=0
dpkg-query -W -f='${Status}' bankqueue 2>/dev/null | grep -q 'ok installed' && fail "bankqueue still installed after the purge"
for path in "${paths[@]}"; do
  [ -e "$path" ] || continue
  printf '%s\n' "${existing[@]}" | grep -qxF "$path" || fail "$path remains after dpkg --purge"
done

echo "installed $(basename "$deb"), saw \"$caption\" ($class), closed it, purged ${#paths[@]} paths"
