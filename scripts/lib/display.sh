# shellcheck shell=bash
# The check that a window can open, made before anything else so that a machine without a display hears
# so at once; sourced, not run.

# require_display HEADLESS_COMMAND: without DISPLAY or WAYLAND_DISPLAY, says so with HEADLESS_COMMAND as the
# way to run headless, and exits with 1.
require_display() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set. Run it from a desktop session, or headless with: $1 (xvfb-run is in Debian's xvfb package)" >&2
    exit 1
  fi
}
