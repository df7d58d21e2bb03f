#!/usr/bin/env bash
# Installs the Debian packages a build needs, and nothing when they are all present already.
#   scripts/install-deps.sh run     what building and starting the program needs
#   scripts/install-deps.sh test    that, plus what the tests, the end-to-end run and the fuzzers need
#   scripts/install-deps.sh bench   that, plus Google Benchmark
#   scripts/install-deps.sh package what building the program and its Debian package needs
set -euo pipefail

run_packages=(build-essential cmake qt6-base-dev libxcb1-dev fonts-wine)
test_packages=(googletest libgtest-dev libgmock-dev libsm-dev libice-dev xvfb xauth xdotool xclip x11-utils openbox
               clang libclang-rt-14-dev imagemagick desktop-file-utils appstream dpkg-dev file locales clang-format)
bench_packages=(libbenchmark-dev)
package_packages=(dpkg-dev file)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
  bench) wanted=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: $0 run|test|bench|package" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
