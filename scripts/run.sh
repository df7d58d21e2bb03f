#!/usr/bin/env bash
# Starts the program. The window needs a display: an X11 or Wayland session.
#   scripts/run.sh [BINARY]    (default build/app/ui/bankqueue)
set -euo pipefail
. "$(dirname "$0")/lib/display.sh"
binary=$(realpath -m -- "${1:-build/app/ui/bankqueue}")
require_display "xvfb-run -a $(printf %q "$binary")"
exec "$binary"
