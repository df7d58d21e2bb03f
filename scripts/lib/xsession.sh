# A private X session for the scripts that drive the real program: Xvfb on a display it picks itself,
# openbox or xfwm4 (Xfce's) as window manager, and a temporary folder that stands in for HOME and every XDG folder, so
# that neither openbox nor Qt writes anything into the user's own folders. Everything started here is
# stopped, and the folder removed, when the sourcing script exits.
#   . scripts/lib/xsession.sh
#   xsession_start [WM]      sets DISPLAY, HOME, XDG_*; $xsession_dir is the temporary folder; WM is
#                            openbox (the default) or xfwm4, $xsession_wm the one started
#   xsession_stop_wm         stops the window manager, to start another with xsession_start_wm WM
#   xsession_focus_report    one line on the active window, the input focus and the managed windows
#   xsession_track PID       stops PID too on exit (the program under test, say)
#   xsession_openbox_rule    makes openbox start the program's window maximised (or not: "")
# Needs bash with set -e in the caller; a failure to start prints why and exits 1.

xsession_dir=$(mktemp -d)
xsession_pids=()

xsession_cleanup() {
  local i
  for ((i = ${#xsession_pids[@]} - 1; i >= 0; i--)); do kill "${xsession_pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$xsession_dir"
}
trap xsession_cleanup EXIT

xsession_track() { xsession_pids+=("$1"); }

# Polls a command until it succeeds, at most $1 seconds.
xsession_wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

xsession_start() {
  export HOME="$xsession_dir/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$xsession_dir/runtime"
  mkdir -p "$XDG_CONFIG_HOME/openbox" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  cp /etc/xdg/openbox/rc.xml "$XDG_CONFIG_HOME/openbox/rc.xml"
  unset WAYLAND_DISPLAY SESSION_MANAGER

  # Xvfb writes the display number it picked to the pipe once it listens.
  local displayfd number
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$xsession_dir/xvfb.log" 2>&1 &
  xsession_track $!
  if ! read -r -t 10 -u "$displayfd" number; then
    cat "$xsession_dir/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    exit 1
  fi
  exec {displayfd}>&-
  export DISPLAY=":$number" QT_QPA_PLATFORM=xcb

  # A private session bus: xfwm4 reads its settings through it (xfconfd), and a screen reader's
  # registry (AT-SPI) lives on it.
  local busfd address
  exec {busfd}<> <(:)
  dbus-daemon --session --nofork --nosyslog --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address="$busfd" \
    >"$xsession_dir/dbus.log" 2>&1 &
  xsession_track $!
  if ! read -r -t 10 -u "$busfd" address; then
    cat "$xsession_dir/dbus.log" >&2
    echo "dbus-daemon did not start" >&2
    exit 1
  fi
  exec {busfd}>&-
  export DBUS_SESSION_BUS_ADDRESS="$address"
  xsession_start_wm "${1:-openbox}"
}

xsession_start_wm() {
  xsession_wm=$1
  case "$xsession_wm" in
    openbox) openbox --sm-disable >"$xsession_dir/$xsession_wm.log" 2>&1 & ;;
    # Without a compositor, as on a plain X server; its settings are the defaults, with no xfconfd.
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$xsession_dir/$xsession_wm.log" 2>&1 & ;;
    *) echo "xsession_start: no window manager $xsession_wm" >&2; exit 1 ;;
  esac
  xsession_wm_pid=$!
  xsession_track "$xsession_wm_pid"
  xsession_wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { cat "$xsession_dir/$xsession_wm.log" >&2; echo "$xsession_wm did not start" >&2; exit 1; }
  xsession_wait_wm_focuses
}

# A window manager that names itself may still fail to focus the first window it manages: xfwm4, now
# and then, leaves the input focus on a window of its own, however long after its start that window
# maps; the next ones it focuses. So a probe window is mapped until the window manager activates one,
# and then closed; the program under test starts on a window manager that has focused a new window.
xsession_wait_wm_focuses() {
  local try probe window
  for try in 1 2 3; do
    xmessage -name bankqueue-probe -title bankqueue-probe -xrm '*input: true' probe >/dev/null 2>&1 &
    probe=$!
    window=''
    if xsession_wait_for 5 sh -c "xdotool search --onlyvisible --name '^bankqueue-probe\$' | grep -q ."; then
      window=$(xdotool search --onlyvisible --name '^bankqueue-probe$' | head -n 1)
      if xsession_wait_for 3 sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -qi \"$(printf '0x%x' "$window")\""; then
        kill "$probe"; wait "$probe" 2>/dev/null || true
        xsession_wait_for 5 sh -c "! xdotool search --name '^bankqueue-probe\$' | grep -q ." || true
        return 0
      fi
    fi
    echo "$xsession_wm: probe window ${window:-not shown} not activated (try $try); $(xsession_focus_report)" >&2
    kill "$probe"; wait "$probe" 2>/dev/null || true
  done
  cat "$xsession_dir/$xsession_wm.log" >&2
  echo "$xsession_wm focuses no new window" >&2
  exit 1
}

# What the window manager shows of the focus: the active window, the input focus, the managed windows.
xsession_focus_report() {
  local focus
  focus=$(xdotool getwindowfocus 2>&1) && focus=$(printf '0x%x' "$focus")
  echo "$(xprop -root _NET_ACTIVE_WINDOW); input focus $focus; $(xprop -root _NET_CLIENT_LIST)"
}

xsession_stop_wm() {
  kill "$xsession_wm_pid" 2>/dev/null || true
  wait "$xsession_wm_pid" 2>/dev/null || true
  # A window manager that leaves leaves its check window behind on the root.
  xprop -root -remove _NET_SUPPORTING_WM_CHECK
}

# With a WM_CLASS class name, openbox maps that program's windows maximised from now on; with "", as
# they ask.
xsession_openbox_rule() {
  local rc="$XDG_CONFIG_HOME/openbox/rc.xml" rule=''
  [ -z "$1" ] || rule="<application class=\"$1\"><maximized>true</maximized></application>"
  sed -i "/<!--bankqueue-->/d; s|^<applications>\$|<applications>\n<!--bankqueue-->$rule|" "$rc"
  openbox --reconfigure
}
