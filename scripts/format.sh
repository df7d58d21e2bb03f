#!/usr/bin/env bash
# Checks (or, with --fix, applies) .clang-format on every C++ source of the project. The sources are the
# ones git tracks in a clone, and every .h and .cpp outside build/ in a tree without .git (a tarball).
#   scripts/format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || {
  echo "format.sh: clang-format is missing (scripts/install-deps.sh test installs it)" >&2
  exit 2
}
if [ -e .git ]; then
  command -v git >/dev/null || {
    echo "format.sh: this is a git clone but git is missing; install git, or check a tree without .git" >&2
    exit 2
  }
  listing=$(git ls-files -- '*.h' '*.cpp')
else
  listing=$(find . \( -path ./build -o -path ./.git \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
    sed 's|^\./||' | LC_ALL=C sort)
fi
mapfile -t files <<<"$listing"
if [ -z "$listing" ] || [ ${#files[@]} -eq 0 ]; then
  echo "format.sh: found no C++ sources to check" >&2
  exit 2
fi

if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files follow .clang-format"
fi
