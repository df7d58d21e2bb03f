#!/usr/bin/env bash
# Proves the README's test command on a machine that has nothing installed: makes a minimal Debian 12
# root with debootstrap from this machine's own apt sources, copies the source tree in (without build/
# and .git, as from a tarball), and runs ./test.sh inside it with chroot, as root, with a bare
# environment. There the tests that install the Debian package run too, since they change only that root.
# Needs root. The root lives in build/fresh-root.* and is removed, mounts first, however the run ends.
#   scripts/fresh-root-test.sh
# Records "fresh root" with the counts of the run inside in the closing summary (scripts/lib/steps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
. scripts/lib/steps.sh

[ "$(id -u)" -eq 0 ] || {
  echo "fresh-root-test.sh: debootstrap and chroot need root" >&2
  exit 2
}
scripts/install-deps.sh fresh-root

# This machine's Debian sources for bookworm, in deb822 form: the stanzas (or one-line entries) whose
# suites are bookworm's. Other vendors' sources need keys a new machine does not have.
debian_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v RS= -v ORS='\n\n' '/(^|\n)Suites:[^\n]*bookworm/' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk '$1 == "deb" && $0 ~ /bookworm/ {
           uri = ""; for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { uri = $i; break }
           if (uri == "") next
           printf "Types: deb\nURIs: %s\nSuites: %s\nComponents:", uri, $(i + 1)
           for (j = i + 2; j <= NF; j++) printf " %s", $j
           printf "\n\n" }' "$file"
  done
}
sources=$(debian_sources)
mirror=$(awk '/^URIs:/ && $2 !~ /security/ { print $2; exit }' <<<"$sources")
[ -n "$mirror" ] || {
  echo "fresh-root-test.sh: this machine's apt sources name no Debian bookworm mirror" >&2
  exit 1
}

mkdir -p build
root=$(mktemp -d "$source/build/fresh-root.XXXXXX")
mounts=()

# Ends whatever still runs inside the root (a test's X server, say), which would keep its mounts busy.
stop_processes_in_root() {
  local proc pid
  for proc in /proc/[0-9]*; do
    pid=${proc#/proc/}
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
  done
  return 0
}
still_mounted() {
  awk -v root="$root" '$5 == root || index($5, root "/") == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo
}
cleanup() {
  set +e
  trap - EXIT INT TERM HUP
  stop_processes_in_root
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}"
  done
  # Only a root with nothing mounted in it is removed: a bind mount of /dev must never be emptied.
  if still_mounted; then
    echo "fresh-root-test.sh: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mount_in_root() {
  local target=$root/$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}

start=$SECONDS
run_step "fresh root: debootstrap --variant=minbase bookworm from $mirror" fresh-root-debootstrap \
  debootstrap --variant=minbase bookworm "$root" "$mirror"

# The new machine fetches from the same sources, with this machine's fetch settings (a snapshot mirror
# may need its Release files' dates unchecked, say).
rm -f "$root/etc/apt/sources.list"
printf '%s\n' "$sources" >"$root/etc/apt/sources.list.d/debian.sources"
for conf in /etc/apt/apt.conf.d/*; do
  [ -f "$conf" ] && grep -q '^[[:space:]]*Acquire::' "$conf" && cp "$conf" "$root/etc/apt/apt.conf.d/"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"

tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$root" --one-top-level=src -xf -

mount_in_root proc -t proc proc
mount_in_root sys -t sysfs sysfs
mount_in_root dev --rbind /dev
mount --make-rslave "$root/dev"
mount_in_root tmp -t tmpfs tmpfs

echo "fresh root: running ./test.sh inside, as root with a bare environment"
log=$steps_logs/fresh-root-test.log
set +e
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  BANKQUEUE_SYSTEM_TESTS=1 /bin/bash -c 'cd /src && ./test.sh' 2>&1 | tee "$log" | sed -u 's/^/  fresh root | /'
status=${PIPESTATUS[0]}
set -e

# The run inside closes with "N passed, M failed"; without it the run broke off.
total=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1)
if [ -n "$total" ]; then
  record_run "fresh root" "${total%% passed*}" "$(sed -E 's/.*, ([0-9]+) failed/\1/' <<<"$total")"
else
  record_run "fresh root" 0 1
fi
echo "fresh root: ./test.sh exited with $status after $((SECONDS - start)) s in all"
if [ "$summary_owner" = 1 ]; then
  print_summary || status=1
fi
[ "$status" -eq 0 ]
