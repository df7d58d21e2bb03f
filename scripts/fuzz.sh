#!/usr/bin/env bash
# Builds the libFuzzer targets with the `fuzz` preset (clang) and runs each for a bounded time on a copy
# of its seed corpus, so the committed corpus in tests/fuzz/corpus/ never grows.
#   scripts/fuzz.sh              every target
#   scripts/fuzz.sh NAME...      only those (FuzzFieldToInt, ...)
#   FUZZ_SECONDS=300 scripts/fuzz.sh   longer runs (default 30 s a target)
# Prints, for each target, the executions and whether it found anything. A finding (crash, failed check,
# sanitizer report, timeout) is kept in build/fuzz/findings/NAME/ and makes the exit status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
jobs=${JOBS:-$(nproc)}

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (scripts/install-deps.sh test)" >&2; exit 2; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" >/dev/null

bin=build/fuzz/tests/fuzz
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets <"$bin/targets.txt"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for target in "${targets[@]}"; do
  run=$work/$target
  mkdir -p "$run/corpus" "$run/artifacts"
  cp tests/fuzz/corpus/"$target"/* "$run/corpus/"
  # A single input may take seconds: RequiredDeskCount's longest count-up is 2^32 - 1 reports under the
  # sanitizers, about 5 to 10 s here; the timeout leaves room for a slower machine.
  options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$run/artifacts/")
  dict=tests/fuzz/${target#Fuzz}.dict
  [ -f "$dict" ] && options+=(-dict="$dict")

  rc=0
  "$bin/$target" "${options[@]}" "$run/corpus" >"$run/log" 2>&1 || rc=$?
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$run/log")
  if [ "$rc" -eq 0 ] && [ -z "$(ls -A "$run/artifacts")" ]; then
    printf '%-26s %10s executions in %3s s, %5s corpus entries: nothing found\n' "$target" "${execs:-?}" "$seconds" \
      "$(ls "$run/corpus" | wc -l)"
  else
    findings=build/fuzz/findings/$target
    mkdir -p "$findings"
    cp "$run"/artifacts/* "$findings/" 2>/dev/null || true
    cp "$run/log" "$findings/log.txt"
    printf '%-26s %10s executions: FOUND a failure (exit %s); input and log in %s/\n' "$target" "${execs:-?}" "$rc" \
      "$findings"
    grep -E 'check failed|runtime error|ERROR: (AddressSanitizer|libFuzzer)|SUMMARY' "$run/log" | head -5 || true
    status=1
  fi
done
exit "$status"
