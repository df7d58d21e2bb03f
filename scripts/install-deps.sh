#!/usr/bin/env bash
# Installs the Debian packages a job needs, and nothing when they are all present already. Works on a
# minimal Debian 12 as root, or as a user with sudo.
#   scripts/install-deps.sh run         building and starting the program (xvfb-run too, for a machine
#                                       without a display)
#   scripts/install-deps.sh test        that, plus what the tests, the end-to-end runs and the fuzzers need
#   scripts/install-deps.sh bench       that, plus Google Benchmark
#   scripts/install-deps.sh package     building the program and its Debian package
#   scripts/install-deps.sh fresh-root  making a minimal Debian root for the fresh-machine test
#   scripts/install-deps.sh windows     cross-building for Windows, its installer, and Wine to test it
# apt's output goes to a log that is shown only when the installation fails.
set -euo pipefail

run_packages=(build-essential cmake qt6-base-dev libxcb1-dev fonts-wine xvfb xauth)
test_packages=(googletest libgtest-dev libgmock-dev libsm-dev libice-dev xdotool xclip x11-utils x11-xserver-utils
               openbox xfwm4 wmctrl dbus-daemon at-spi2-core python3-pyatspi clang libclang-rt-14-dev imagemagick desktop-file-utils appstream dpkg-dev fakeroot file
               lintian man-db locales clang-format procps)
bench_packages=(libbenchmark-dev)
package_packages=(dpkg-dev file)
fresh_root_packages=(debootstrap)
windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
                  wine64 wine nsis zip cmake ninja-build dpkg-dev qt6-base-dev-tools googletest imagemagick xvfb xauth
                  xdotool xclip x11-utils openbox procps unzip)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
  bench) wanted=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  fresh-root) wanted=("${fresh_root_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  *)
    echo "usage: $0 run|test|bench|package|fresh-root|windows" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps.sh: installing ${missing[*]} needs root; run this as root, or install sudo" >&2
    exit 1
  }
  sudo=(sudo)
fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o Dpkg::Progress-Fancy=0 -o Dpkg::Use-Pty=0)

echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
log=$(mktemp "${TMPDIR:-/tmp}/bankqueue-apt.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! { "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps.sh: apt-get failed; its output is above" >&2
  exit 1
fi
