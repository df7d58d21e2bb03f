# A private X session for the scripts that drive the real program: Xvfb on a display it picks itself,
# openbox as window manager, and a temporary folder that stands in for HOME and every XDG folder, so
# that neither openbox nor Qt writes anything into the user's own folders. Everything started here is
# stopped, and the folder removed, when the sourcing script exits.
#   . scripts/lib/xsession.sh
#   xsession_start           sets DISPLAY, HOME, XDG_*; $xsession_dir is the temporary folder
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

  openbox --sm-disable >"$xsession_dir/openbox.log" 2>&1 &
  xsession_track $!
  xsession_wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { cat "$xsession_dir/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
}

# With a WM_CLASS class name, openbox maps that program's windows maximised from now on; with "", as
# they ask.
xsession_openbox_rule() {
  local rc="$XDG_CONFIG_HOME/openbox/rc.xml" rule=''
  [ -z "$1" ] || rule="<application class=\"$1\"><maximized>true</maximized></application>"
  sed -i "/<!--bankqueue-->/d; s|^<applications>\$|<applications>\n<!--bankqueue-->$rule|" "$rc"
  openbox --reconfigure
}
