#!/usr/bin/env bash
# Installs the program, built first if need be, under PREFIX, and records what it put there for
# scripts/uninstall.sh (scripts/lib/installs.sh). Run as root in a tree that another user owns (sudo make
# install), it builds as that user, so that nothing in build/ becomes root's.
#   scripts/install.sh [PREFIX [DESTDIR]]    (default /usr/local; DESTDIR stages the install for a packager)
#   JOBS=N                                    parallel build jobs (default: every core)
#   BANKQUEUE_INSTALL_FROM=BUILD_DIR          installs that build tree as it is, with nothing installed or built
#                                             first (the tests' way)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/installs.sh
install_target "${1:-/usr/local}" "${2:-}"

owner=$(stat -c %U .)
as_owner=()
if [ "$(id -u)" -eq 0 ] && [ "$owner" != root ]; then
  as_owner=(runuser -u "$owner" -- env HOME="$(getent passwd "$owner" | cut -d: -f6)")
fi

# The deepest folder of the target that exists already must take new files; a clear word beats cmake's.
existing=$target
while [ ! -e "$existing" ]; do
  existing=$(dirname "$existing")
done
[ -w "$existing" ] || {
  echo "install.sh: $existing is not writable by $(id -un); install as root (sudo make install) or to a prefix of your own (make install PREFIX=\$HOME/.local)" >&2
  exit 1
}

build=${BANKQUEUE_INSTALL_FROM:-}
if [ -z "$build" ]; then
  build=build/app
  scripts/install-deps.sh run
  [ -f $build/CMakeCache.txt ] || "${as_owner[@]}" cmake --preset app
  "${as_owner[@]}" cmake --build --preset app -j "${JOBS:-$(nproc)}"
fi

# The folders the install will make: those of a trial install into an empty folder that do not exist yet
# where the real one goes, and the DESTDIR's own that do not.
trial=$(mktemp -d "${TMPDIR:-/tmp}/bankqueue-install.XXXXXX")
trap 'rm -rf "$trial"' EXIT
DESTDIR=$trial cmake --install "$build" --prefix "$prefix" >/dev/null
made=()
while IFS= read -r -d '' folder; do
  [ -e "$destdir${folder#"$trial"}" ] || made+=("$destdir${folder#"$trial"}")
done < <(find "$trial" -mindepth 1 -type d -print0)
folder=$destdir
while [ -n "$folder" ] && [ ! -e "$folder" ]; do
  made+=("$folder")
  folder=$(dirname "$folder")
done

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"

# cmake writes its own list into the build tree on every install, root's after a sudo; the record replaces it.
mkdir -p "$installs_dir"
{
  echo "# bankqueue installed under $(install_place)"
  # cmake's list names the paths without the DESTDIR; its last line has no line break.
  while IFS= read -r path || [ -n "$path" ]; do
    printf 'file %s\n' "$destdir$path"
  done <"$build/install_manifest.txt"
  for folder in "${made[@]}"; do
    printf 'folder %s\n' "$folder"
  done
  # Folders an earlier install here made stay its to remove when they are left empty.
  if [ -f "$record" ]; then
    sed -n 's/^folder //p' "$record" | while IFS= read -r folder; do
      if [ -d "$folder" ]; then
        printf 'folder %s\n' "$folder"
      fi
    done
  fi
} | awk '!seen[$0]++' >"$record.new"
mv "$record.new" "$record"
rm -f "$build/install_manifest.txt"
chown --reference=. "$installs_dir" "$record"
echo "Installed under $(install_place); make uninstall PREFIX=$prefix${destdir:+ DESTDIR=$destdir} removes it"
