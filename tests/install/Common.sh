# shellcheck shell=bash
# Helpers shared by the installation tests; sourced, not run.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
  done
}

# The value of KEY in a menu entry's [Desktop Entry] group (the only group ours has).
desktop_key() {
  sed -n "s/^$1=//p" "$2" | head -n 1
}

# WIDTHxHEIGHT of a PNG, from its IHDR chunk: two big-endian 32-bit numbers from byte 16 on.
png_size() {
  local -a b
  read -r -a b < <(od -An -v -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
