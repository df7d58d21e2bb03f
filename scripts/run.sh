#!/usr/bin/env bash
# Starts the program. The window needs a display: an X11 or Wayland session.
#   scripts/run.sh [BINARY]    (default build/app/ui/bankqueue)
set -euo pipefail
binary="${1:-build/app/ui/bankqueue}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set. Run it from a desktop session, or headless with: xvfb-run -a $binary" >&2
  exit 1
fi
exec "$binary"
