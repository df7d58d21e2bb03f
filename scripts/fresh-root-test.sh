#!/usr/bin/env bash
# Proves the README's test command on a machine that has nothing installed: makes a minimal Debian 12
# root with debootstrap from this machine's own apt sources, copies the source tree in as a tarball
# gives it (the working tree's files without build/ and .git, group-writable as `git archive` makes
# them), and runs ./test.sh inside it with chroot, as root, with a bare environment and umask 002. There the tests that install the Debian package run too, since they change only that root.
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
child=""

# The mount points inside the root, deepest first: ours, and any a broken-off debootstrap left.
mounts_in_root() {
  awk -v root="$root" 'index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | LC_ALL=C sort -r
}
# Ends whatever still runs inside the root (a test's X server, say), which would keep its mounts busy.
stop_processes_in_root() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -9 "${proc#/proc/}" 2>/dev/null
  done
  return 0
}
cleanup() {
  set +e
  trap - EXIT INT TERM HUP
  # A step runs in a session of its own (run_child): end all of it before the root goes.
  if [ -n "$child" ]; then
    kill -TERM -- "-$child" 2>/dev/null
    wait "$child" 2>/dev/null
  fi
  stop_processes_in_root
  local mount_point
  while read -r mount_point; do
    umount -R "$mount_point" 2>/dev/null || umount -R -l "$mount_point"
  done < <(mounts_in_root)
  # Only a root with nothing mounted in it is removed (a bind mount of /dev must never be emptied), and
  # --one-file-system keeps rm off any mount it did not see.
  if [ -n "$(mounts_in_root)" ]; then
    echo "fresh-root-test.sh: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# run_child COMMAND...: runs COMMAND in a session of its own and waits for it. bash runs a trap only
# once a foreground command has ended; waiting on a background one lets a signal end the run at once,
# and cleanup ends the whole session, chroot'ed processes included.
run_child() {
  setsid "$@" &
  child=$!
  local status=0
  wait "$child" || status=$?
  child=""
  return "$status"
}

start=$SECONDS
run_child bash -c '. scripts/lib/steps.sh && run_step "$1" fresh-root-debootstrap debootstrap --variant=minbase bookworm "$2" "$3"' \
  _ "fresh root: debootstrap --variant=minbase bookworm from $mirror" "$root" "$mirror"

# The new machine fetches from the same sources, with this machine's fetch settings (a snapshot mirror
# may need its Release files' dates unchecked, say).
rm -f "$root/etc/apt/sources.list"
printf '%s\n' "$sources" >"$root/etc/apt/sources.list.d/debian.sources"
for conf in /etc/apt/apt.conf.d/*; do
  [ -f "$conf" ] && grep -q '^[[:space:]]*Acquire::' "$conf" && cp "$conf" "$root/etc/apt/apt.conf.d/"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The tree as a tarball of it gives it: the files git knows, committed or not yet, less those it ignores and
# build/ (or, outside git, all but build/ and .git), with the modes `git archive` writes, 0664 and 0775,
# which tar keeps when root unpacks it. Folders are listed too, so that they get those modes as well.
source_files() {
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
      if [ -e "$file" ] || [ -L "$file" ]; then
        printf '%s\0' "$file"
      fi
    done
  else
    find . -mindepth 1 \( -path ./build -o -path ./.git \) -prune -o ! -type d -printf '%P\0'
  fi
}
source_files >"$root.files"
{
  printf '.\0'
  tr '\0' '\n' <"$root.files" | awk '{ while (sub(/\/[^\/]*$/, "")) print }' | LC_ALL=C sort -u | tr '\n' '\0'
  cat "$root.files"
} | tar -C "$source" --null --no-recursion -T - --mode=g+w -cf - | tar -C "$root" --one-top-level=src -xf -
rm -f "$root.files"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"

# umask 002, the default of desktop users on many distributions, makes new files group-writable; what the
# build installs or packs must not take its modes from it. JOBS passes through, for a machine whose CPU quota
# is below its core count.
echo "fresh root: running ./test.sh inside, as root with a bare environment and umask 002"
log=$steps_logs/fresh-root-test.log
status=0
run_child bash -c 'chroot "$1" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root BANKQUEUE_SYSTEM_TESTS=1 ${3:+JOBS=$3} /bin/bash -c "umask 002 && cd /src && ./test.sh" 2>&1 |
  tee "$2" | sed -u "s/^/  fresh root | /"
  exit "${PIPESTATUS[0]}"' _ "$root" "$log" "${JOBS:-}" || status=$?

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
