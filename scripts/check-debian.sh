#!/usr/bin/env bash
# Builds and tests Quorvane on another Debian release, in a minimal root of
# that release made with mmdebstrap (essential packages and apt, nothing
# more): runs the README's test command with every warning an error
# (scripts/test.sh, which installs what it needs), the package check and the
# Wayland check, as root, each as on a fresh machine of that release.
#
#   scripts/check-debian.sh [SUITE [COMMAND...]]   (default trixie; e.g. forky)
#
# With a command, runs that in /src inside the root instead, with the same
# mounts (e.g. ctest --test-dir build -R X11), once the root exists.
#
# The root is kept in /var/cache/quorvane/roots/SUITE (QUORVANE_ROOTS sets
# the folder) with the packages the checks installed and its own build
# folder, so a later run on the same machine is shorter. It is made in a
# temporary folder and renamed when complete, so an interrupted one is never
# used; a kept root is brought up to date first.
#
# The source tree is mounted at /src inside the root, with the root's own
# /var/cache/quorvane/build over /src/build: the host's build/ is not touched.
# Every mount lives in a mount namespace of this script's own and is undone
# when it exits, however it exits.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
suite=${1:-trixie}
(($#)) || set -- "$suite"
roots=${QUORVANE_ROOTS:-/var/cache/quorvane/roots}
root=$roots/$suite
mirror=http://deb.debian.org/debian

check_name=check-debian
# shellcheck source=scripts/common.sh
. scripts/common.sh
[[ "$suite" =~ ^[a-z][a-z0-9-]*$ ]] || fail "not a suite name: '$suite'"
((EUID == 0)) || fail "needs root (chroot, mount)"

# --- In the mount namespace: mount, run the checks, undo the mounts. ---
if [[ "${QUORVANE_CHECK_DEBIAN_INSIDE:-}" == "$suite" ]]; then
  mounts=()
  cleanup() {
    # Whatever a check left running in the root (found by its root folder).
    local proc pids=() names=()
    for proc in /proc/[0-9]*; do
      [[ "$(readlink "$proc/root" 2>/dev/null)" == "$root" ]] || continue
      pids+=("${proc#/proc/}")
      names+=("${proc#/proc/} ($(cat "$proc/comm" 2>/dev/null))")
    done
    if ((${#pids[@]})); then
      echo "check-debian: ending what was left running in the root: ${names[*]}" >&2
      kill "${pids[@]}" 2>/dev/null || true
      sleep 1
      kill -KILL "${pids[@]}" 2>/dev/null || true
    fi
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
      umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
    done
  }
  trap cleanup EXIT
  mnt() {
    mount "$@"
    mounts+=("${*: -1}")
  }
  mnt -t proc proc "$root/proc"
  mnt -t sysfs sysfs "$root/sys"
  mnt --bind /dev "$root/dev"
  mnt --bind /dev/pts "$root/dev/pts"
  mnt -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  mnt -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mkdir -p "$root/src" "$root/var/cache/quorvane/build" "$src/build"
  mnt --bind "$src" "$root/src"
  mnt --bind "$root/var/cache/quorvane/build" "$root/src/build"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # Packages start no services here (there is no init to own them).
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"

  in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      QUORVANE_WERROR=ON DEBIAN_FRONTEND=noninteractive \
      bash -c 'cd /src && "$@"' bash "$@"
  }
  failed=()
  # Unlike common.sh's step: runs in the root and notes a failure, the
  # later checks still running.
  step_in_root() {
    local start=$SECONDS status=0
    in_root "$@" || status=$?
    echo "== $suite: $* took $((SECONDS - start)) s$( ((status == 0)) || echo ", failed with $status")"
    ((status == 0)) || failed+=("$*")
  }
  # A kept root may be behind its release, or left mid-install.
  step_in_root bash -c 'dpkg --configure -a && apt-get update -qq && apt-get dist-upgrade -y -qq >/dev/null'
  ((${#failed[@]} == 0)) || fail "the root of $suite could not be brought up to date"
  if (($# > 1)); then
    in_root "${@:2}"
    exit
  fi
  step_in_root scripts/test.sh
  in_root bash -c '. /etc/os-release && echo "$PRETTY_NAME: glibc $(ldd --version | sed -n "s/.* //p;q"), g++ $(g++ -dumpfullversion), Qt $(dpkg-query -W -f "\${Version}" qt6-base-dev)"' || true
  step_in_root .ci/package-check build
  step_in_root scripts/check-wayland.sh
  ((${#failed[@]} == 0)) || fail "on $suite: ${failed[*]}"
  echo "Debian $suite check passed"
  exit 0
fi

# --- Outside: make the root if there is none, then run the rest unshared. ---
scripts/deps.sh mmdebstrap
mkdir -p "$roots"
exec 9>"$roots/$suite.lock"
flock 9 # one run per root at a time

complete() { [[ -f "$1/.quorvane-root" && -x "$1/usr/bin/apt-get" ]]; }

# What an interrupted run left half-made. (Nothing is mounted in a root
# outside this script's own namespace; rm stays on this file system anyway.)
for old in "$roots/$suite".new.*; do
  [[ -e "$old" ]] && rm -rf --one-file-system "$old"
done
if ! complete "$root"; then
  start=$SECONDS
  [[ -e "$root" ]] && rm -rf --one-file-system "$root"
  new=$(mktemp -d "$roots/$suite.new.XXXXXX")
  source_options=
  # testing's Release file can be past its Valid-Until date while its
  # updates stall; the stable releases' are kept fresh.
  case $suite in forky | testing) source_options='[check-valid-until=no] ' ;; esac
  echo "Making a $suite root in $new"
  mmdebstrap --mode=root --variant=apt --quiet "$suite" "$new" \
    "deb ${source_options}$mirror $suite main"
  touch "$new/.quorvane-root"
  mv -T "$new" "$root"
  echo "== $suite: making the root took $((SECONDS - start)) s"
fi

QUORVANE_CHECK_DEBIAN_INSIDE=$suite exec unshare --mount --propagation private "$src/scripts/check-debian.sh" "$@"
