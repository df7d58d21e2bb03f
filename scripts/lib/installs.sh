# shellcheck shell=bash
# The records of installs that scripts/install.sh keeps and scripts/uninstall.sh reads; sourced, not run.
#
# Each install to a PREFIX (under a DESTDIR, for a staged one) has a record of its own in build/installs/,
# so that an install elsewhere, staged or not, never rewrites what an uninstall of this one reads. A record
# holds a line "file PATH" for every file the last install there put in place and "folder PATH" for every
# folder an install there made; PATH is as on the disk, DESTDIR included. The records belong to whoever owns
# the tree, even when root installs, so that the owner's own builds and `make clean` still work after a
# `sudo make install`.

installs_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# BANKQUEUE_INSTALL_RECORDS keeps them elsewhere (the tests' own installs do).
installs_dir=${BANKQUEUE_INSTALL_RECORDS:-$installs_root/build/installs}

# install_target PREFIX DESTDIR: sets prefix and destdir to the absolute, normalised paths (a relative one is
# taken from the tree's root, as make runs there), target to where the files land, and record to the file
# that records an install there.
install_target() {
  case "$1$2" in
    *$'\n'*) echo "PREFIX and DESTDIR must not hold a line break" >&2 && return 1 ;;
  esac
  [ -n "$1" ] || { echo "PREFIX is empty" >&2 && return 1; }
  prefix=$(cd "$installs_root" && realpath -ms -- "$1")
  destdir=""
  [ -z "$2" ] || destdir=$(cd "$installs_root" && realpath -ms -- "$2")
  target=$destdir$prefix
  record=$installs_dir/$(printf '%s\n%s\n' "$destdir" "$prefix" | sha256sum | cut -c1-16).txt
}

# install_place: PREFIX, with the DESTDIR it is staged under, as messages name it.
install_place() {
  if [ -n "$destdir" ]; then
    echo "$prefix (staged under $destdir)"
  else
    echo "$prefix"
  fi
}
