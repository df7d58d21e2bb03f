#!/usr/bin/env bash
# Sets up and runs every test, from a fresh Debian 12 with only this tree and bash: installs the Debian
# packages the tests need (through sudo when not root), then checks the format and builds and runs the
# normal tests, the sanitizer build's tests, the end-to-end runs of the real program under Xvfb, the
# keyboard soak and a bounded run of each fuzzer. Closes with one line a run and "N passed, M failed".
#   ./test.sh
#   BANKQUEUE_SYSTEM_TESTS=1 ./test.sh   also the test that installs and purges the Debian package on
#                                        this machine (as root)
#   JOBS=2 FUZZ_SECONDS=30               parallel jobs (default: every core) and seconds a fuzzer
set -uo pipefail
cd "$(dirname "$0")"
. scripts/lib/steps.sh

scripts/install-deps.sh test || exit 1
status=0

if run_step "format check" format-check scripts/format.sh; then
  record_run format 1 0
else
  record_run format 0 1
  status=1
fi

if build_preset dev; then
  ctest_run normal dev -LE '^(e2e|soak|system)$' || status=1
  ctest_run end-to-end dev -L '^e2e$' || status=1
  ctest_run soak dev -L '^soak$' || status=1
  if [ "${BANKQUEUE_SYSTEM_TESTS:-0}" = 1 ]; then
    ctest_run system dev -L '^system$' || status=1
  fi
else
  record_run normal 0 1
  status=1
fi

if build_preset asan; then
  ctest_run sanitizer asan || status=1
else
  record_run sanitizer 0 1
  status=1
fi

if build_preset fuzz; then
  ctest_run fuzz fuzz || status=1
else
  record_run fuzz 0 1
  status=1
fi

if [ "$summary_owner" = 1 ]; then
  print_summary || status=1
fi
exit "$status"
