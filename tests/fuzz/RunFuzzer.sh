#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time on a copy of its seed corpus, so the committed corpus in
# tests/fuzz/corpus/ never grows. A finding (crash, failed check, sanitizer report, timeout) is kept in
# FINDINGS_DIR with the fuzzer's log and fails the test.
#   RunFuzzer.sh FUZZER SEED_CORPUS FINDINGS_DIR [DICTIONARY]
#   FUZZ_SECONDS=300 ...  a longer run (default 30 s)
set -euo pipefail
fuzzer=$1 seeds=$2 findings=$3 dict=${4:-}
seconds=${FUZZ_SECONDS:-30}
name=$(basename "$fuzzer")

work=$(mktemp -d "${TMPDIR:-/tmp}/bankqueue-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"
# A single input may take seconds: RequiredDeskCount's longest count-up is 2^32 - 1 reports under the
# sanitizers, about 5 to 10 s here; the timeout leaves room for a slower machine. libFuzzer would keep
# any input over 10 s as a "slow unit" among the findings: only one past the timeout counts.
options=(-max_total_time="$seconds" -timeout=60 -report_slow_units=60 -rss_limit_mb=2048 -print_final_stats=1
         -artifact_prefix="$work/artifacts/")
[ -n "$dict" ] && options+=(-dict="$dict")
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
"$fuzzer" "${options[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?
execs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$work/log")
if [ "$status" -eq 0 ] && [ -z "$(ls -A "$work/artifacts")" ]; then
  echo "$name: ${execs:-?} executions in $seconds s, $(ls "$work/corpus" | wc -l) corpus entries: nothing found"
  exit 0
fi
rm -rf "$findings"
mkdir -p "$findings"
cp "$work"/artifacts/* "$findings/" 2>/dev/null || true
cp "$work/log" "$findings/log.txt"
echo "$name: ${execs:-?} executions: FOUND a failure (exit $status); input and log in $findings/"
grep -E 'check failed|runtime error|ERROR: (AddressSanitizer|libFuzzer)|SUMMARY' "$work/log" | head -5 || true
exit 1
