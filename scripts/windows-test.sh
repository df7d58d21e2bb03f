#!/usr/bin/env bash
# Builds the Windows program, its tests, zip and installer (scripts/windows-build.sh), then runs the
# tests under Wine: the core tests, the exe's resources, the window's offscreen tests, and the real
# program and its installer end to end under Wine on a private Xvfb display. They run on Linux under
# Wine, not on Windows itself. One summary line a run joins the closing summary (scripts/lib/steps.sh).
#   scripts/windows-test.sh         JOBS=4 for parallel jobs (default: every core)
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/steps.sh
build_dir=build/windows/release
jobs=${JOBS:-$(nproc)}
status=0

# A Wine prefix of the build's own, made before the tests start, so that parallel tests do not race
# to make it. Its Wine server, started first (a server left by an earlier run is stopped), stays up for
# the whole run (-p), so that no test starts while an idle server is shutting down; it is stopped at
# the end.
export WINEPREFIX=$PWD/build/windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
trap 'wineserver -k 2>/dev/null || true' EXIT

windows_ctest() {
  local name=$1
  shift
  run_step "tests: $name" "tests-$name" ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@" || status=1
  record_ctest "$name" "$steps_logs/tests-$name.log"
}

if run_step "build: windows" build-windows scripts/windows-build.sh &&
  run_step "wine prefix" wine-prefix sh -c 'mkdir -p "$WINEPREFIX" && { wineserver -k 2>/dev/null; wineserver -p && wineboot -i; }'; then
  windows_ctest "win core" -E '^(ui|robustness|e2e|exe)\.'
  windows_ctest "win exe" -R '^exe\.'
  windows_ctest "win window" -R '^(ui|robustness)\.'
  windows_ctest "win e2e" -L '^e2e$'
else
  record_run "win build" 0 1
  status=1
fi

if [ "$summary_owner" = 1 ]; then
  print_summary || status=1
fi
exit "$status"
