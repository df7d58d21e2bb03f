#!/usr/bin/env bash
# Removes what the last install under PREFIX put there, as its record says (scripts/lib/installs.sh), and
# the folders installs there made that are left empty; anything else under PREFIX stays.
#   scripts/uninstall.sh [PREFIX [DESTDIR]]    (default /usr/local)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/installs.sh
install_target "${1:-/usr/local}" "${2:-}"

[ -f "$record" ] || {
  echo "uninstall.sh: no install under $(install_place) is recorded in build/installs; nothing removed" >&2
  exit 1
}

files=0
while IFS= read -r path; do
  # A record only ever names files below its own prefix; anything else is not ours to remove.
  case "$path" in
    "$target"/?*) ;;
    *)
      echo "uninstall.sh: $record names $path, outside $target; nothing removed" >&2
      exit 1
      ;;
  esac
done < <(sed -n 's/^file //p' "$record")
while IFS= read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    rm -f -- "$path"
    files=$((files + 1))
  fi
done < <(sed -n 's/^file //p' "$record")

# Deepest first, so that a folder whose only content was a made folder goes too.
folders=0
while IFS= read -r path; do
  rmdir -- "$path" 2>/dev/null && folders=$((folders + 1))
done < <(sed -n 's/^folder //p' "$record" | awk '{ print length($0) "\t" $0 }' | LC_ALL=C sort -rn | cut -f2-)
rm -f "$record"
echo "Removed $files files and $folders folders from $(install_place)"
