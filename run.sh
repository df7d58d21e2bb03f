#!/usr/bin/env bash
# Sets up, builds and starts the program, from a fresh Debian 12 with only this tree and bash: installs
# the Debian packages the build needs (through sudo when not root), builds the program alone in
# build/app and starts it. The window needs a desktop session (or xvfb-run); without a display it says
# so before anything else.
#   ./run.sh
set -euo pipefail
cd "$(dirname "$0")"
. scripts/lib/display.sh
require_display "xvfb-run -a bash $(printf %q "$(pwd)/run.sh")"
. scripts/lib/steps.sh

scripts/install-deps.sh run
build_preset app
exec scripts/run.sh build/app/ui/bankqueue
