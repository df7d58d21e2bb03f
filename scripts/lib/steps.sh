# shellcheck shell=bash
# Quiet steps and the closing summary of a test run; sourced, not run.
#
# A step's output goes to a log file under build/logs/ and is shown only when the step fails, so that a
# good run prints one line a step. Test runs record their counts with record_run; print_summary closes
# the output with one line a run and the plain total line "N passed, M failed".

steps_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
steps_logs=$steps_root/build/logs

# BANKQUEUE_SUMMARY names the file that collects "NAME|PASSED|FAILED|SKIPPED" lines. The first script of a
# run makes it and owns the summary (summary_owner=1: it prints the summary); the scripts it starts
# inherit the file and only add their lines (in CI: ./test.sh and the fresh-root test).
if [ -z "${BANKQUEUE_SUMMARY:-}" ]; then
  mkdir -p "$steps_logs"
  export BANKQUEUE_SUMMARY=$steps_logs/summary.txt
  : >"$BANKQUEUE_SUMMARY"
  summary_owner=1
else
  summary_owner=0
fi

# run_step LABEL LOG_NAME COMMAND...: runs COMMAND with its output in build/logs/LOG_NAME.log. On failure
# the log is shown, less ctest's lines about tests that started or passed.
run_step() {
  local label=$1 log=$steps_logs/$2.log start=$SECONDS
  shift 2
  mkdir -p "$steps_logs"
  printf '%s ... ' "$label"
  if "$@" >"$log" 2>&1; then
    echo "done ($((SECONDS - start)) s)"
  else
    local status=$?
    echo "FAILED (exit $status, $((SECONDS - start)) s); its output, also in ${log#"$steps_root"/}:"
    grep -vE '^ *(Start +[0-9]+: |[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$)' "$log" | sed 's/^/  | /'
    return "$status"
  fi
}

# record_run NAME PASSED FAILED [SKIPPED]
record_run() {
  echo "$1|$2|$3|${4:-0}" >>"$BANKQUEUE_SUMMARY"
}

# record_ctest NAME LOG: the counts from ctest's closing line "..% tests passed, F tests failed out of T",
# less the tests it lists as skipped, which neither passed nor failed. A log without that line (the
# build or ctest itself failed) counts as one failure.
record_ctest() {
  local line total failed skipped
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$2" | tail -n 1)
  if [ -z "$line" ]; then
    record_run "$1" 0 1
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$2" || true)
  record_run "$1" $((total - failed - skipped)) "$failed" "$skipped"
}

# Prints one line a run and the total; its status is 1 when anything failed or nothing ran.
print_summary() {
  local name passed failed skipped all_passed=0 all_failed=0
  echo
  echo "Summary"
  while IFS='|' read -r name passed failed skipped; do
    printf '  %-12s %5d passed, %d failed' "$name" "$passed" "$failed"
    [ "$skipped" -eq 0 ] && echo || echo ", $skipped skipped"
    all_passed=$((all_passed + passed))
    all_failed=$((all_failed + failed))
  done <"$BANKQUEUE_SUMMARY"
  echo "$all_passed passed, $all_failed failed"
  [ "$all_failed" -eq 0 ] && [ "$all_passed" -gt 0 ]
}

# build_preset PRESET: configures and builds the CMake preset PRESET, as one quiet step.
build_preset() {
  run_step "build: $1" "build-$1" bash -c 'cmake --preset "$1" && cmake --build --preset "$1" -j "$2"' _ "$1" \
    "${JOBS:-$(nproc)}"
}

# ctest_run NAME PRESET CTEST_ARGS...: runs the preset's tests as one quiet step and records their counts
# under NAME; the step's status is ctest's.
ctest_run() {
  local name=$1 preset=$2 status=0
  shift 2
  run_step "tests: $name" "tests-$name" ctest --preset "$preset" -j "${JOBS:-$(nproc)}" "$@" || status=$?
  record_ctest "$name" "$steps_logs/tests-$name.log"
  return "$status"
}
