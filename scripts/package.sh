#!/usr/bin/env bash
# Builds the Debian package the way Debian builds its own: in a build tree of its own with Debian's compiler
# and linker flags (dpkg-buildflags), the program stripped as dh_strip does, then packed by CPack. The
# Maintainer field names whoever builds it, from DEBFULLNAME and DEBEMAIL (the variables Debian's own tools
# read) or a BANKQUEUE_MAINTAINER set in the build tree's cache; without one it stops before anything else.
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]   (default build/package; the .deb goes to OUT_DIR, default BUILD_DIR)
#   JOBS=N                                     parallel build jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package}
out=${2:-$build}

cached_maintainer() {
  sed -n 's/^BANKQUEUE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null
}
if { [ -z "${DEBFULLNAME:-}" ] || [ -z "${DEBEMAIL:-}" ]; } && [ -z "$(cached_maintainer)" ]; then
  echo "The package needs a maintainer: set DEBFULLNAME and DEBEMAIL (as for dch), for example" >&2
  echo "  export DEBFULLNAME=\"Your Name\" DEBEMAIL=you@example.com" >&2
  exit 2
fi

scripts/install-deps.sh package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBANKQUEUE_DEBIAN_BUILD=ON
cmake --build "$build" -j "${JOBS:-$(nproc)}"
cpack --config "$build/CPackConfig.cmake" -B "$out"
