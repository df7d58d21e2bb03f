#!/usr/bin/env bash
# bash run.sh on a machine without a display, started from another folder: it must say so before it installs
# or builds anything, exit with 1, and name a headless command whose path works from anywhere. The tools it
# would install or build with are stand-ins that only note that they ran.
#   CheckRunWithoutDisplay.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
. "$source_dir/tests/install/Common.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/bankqueue-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in apt-get cmake dpkg-query sudo; do
  printf '#!/bin/sh\necho %s >>"%s/ran"\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" bash "$source_dir/run.sh") >"$work/out" 2>&1 ||
  status=$?
[ $status -eq 1 ] || fail "run.sh exited with $status: $(cat "$work/out")"
[ ! -e "$work/ran" ] || fail "run.sh ran $(tr '\n' ' ' <"$work/ran")before saying that there is no display"
grep -q '^No display: ' "$work/out" || fail "run.sh did not say that there is no display: $(cat "$work/out")"
hint=$(sed -n 's/.*headless with: xvfb-run -a bash \([^ ]*\) .*/\1/p' "$work/out")
[ "$hint" = "$(realpath "$source_dir/run.sh")" ] || fail "the headless hint names '$hint', not run.sh by its absolute path: $(cat "$work/out")"
echo "without a display run.sh says so first: $(cat "$work/out")"
