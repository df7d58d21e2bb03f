#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, as ctest's emulator for the Windows build:
#   tests/windows/wine-run.sh PROGRAM.exe ARGS...
# Wine hands the Unix environment to Windows programs except Qt's own variables (QT_*), so those are
# set again inside cmd, in a batch file of this run's own; the program's exit code is this script's.
# QtTest writes its lines to the debugger output when no console is attached: they go to stderr here.
# The Wine prefix is WINEPREFIX, by default build/windows/wineprefix beside this tree's build.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export QT_FORCE_STDERR_LOGGING=1

windows_path() {
  local path
  path=$(readlink -f "$1")
  printf 'Z:%s' "${path//\//\\}"
}

batch=$(mktemp "${TMPDIR:-/tmp}/bankqueue-wine.XXXXXX.bat")
trap 'rm -f "$batch"' EXIT
{
  printf '@echo off\r\n'
  while IFS='=' read -r name value; do
    printf 'set "%s=%s"\r\n' "$name" "$value"
  done < <(env | grep -E '^QT_[A-Z0-9_]*=' || true)
  printf '"%s"' "$(windows_path "$1")"
  shift
  for argument in "$@"; do
    printf ' "%s"' "$argument"
  done
  printf '\r\nexit /b %%errorlevel%%\r\n'
} >"$batch"
# Wine now and then does not start the program at all while the machine is loaded: wine ends at once
# without a word; or cmd cannot launch the program, says it "Can't recognize" it and exits with 9009
# (49 as a Unix exit code); or cmd's fallback to the shell fails with "ShellExecuteEx failed" after a
# few hundred milliseconds (seen on one core test in each of two CI runs). Such a start is tried
# again, three times in all; a program that started keeps its exit code and its output. Nothing
# started under Wine ends within 200 ms. The output is held until the program ends, so that a start
# that failed can be told by its words and left out.
out=$(mktemp "${TMPDIR:-/tmp}/bankqueue-wine.XXXXXX.out")
err=$(mktemp "${TMPDIR:-/tmp}/bankqueue-wine.XXXXXX.err")
trap 'rm -f "$batch" "$out" "$err"' EXIT
for attempt in 1 2 3; do
  started=$(date +%s%N)
  code=0
  wine cmd /c "$(windows_path "$batch")" >"$out" 2>"$err" || code=$?
  elapsed=$((($(date +%s%N) - started) / 1000000))
  refused=0
  if [ "$code" -ne 0 ]; then
    if [ "$code" -eq 49 ] || [ "$elapsed" -lt 200 ] || grep -qs 'ShellExecuteEx failed' "$out" "$err"; then
      refused=1
    fi
  fi
  if [ "$refused" -eq 0 ] || [ "$attempt" -eq 3 ]; then
    cat "$out"
    cat "$err" >&2
    break
  fi
  echo "wine-run.sh: the program did not start (exit $code after $elapsed ms); starting it again" >&2
done
exit "$code"
