#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves that the two commands of the README need nothing that their own scripts do not
# install: makes a clean Debian 12 root with debootstrap under .cleanroot/, puts the committed
# state of the repository into it, and runs there scripts/test.sh, then scripts/run.sh under
# xvfb-run until the window is up (or, before the window exists, until the companion program
# has printed its table). Run by hand, as root, on a Debian machine with debootstrap:
#
#   scripts/clean-root-check.sh            # the test command and the run command
#   scripts/clean-root-check.sh --test     # the test command only
#
# KORVANE_DEBIAN_MIRROR names the mirror (default http://deb.debian.org/debian); KORVANE_JOBS
# is passed on to the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
only_test=false
[ "${1:-}" = --test ] && only_test=true
[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap and chroot need it" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "install debootstrap first" >&2; exit 1; }

mirror=${KORVANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${mirror%/debian}/debian-security
target=$root/.cleanroot/bookworm
project=/root/korvane
title="Одномерная минимизация"

unmount_all() {
  # Whatever the runs left behind in the root (an X server, a daemon that apt started) lets go
  # of its mounts first.
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/root" 2>/dev/null)" = "$target" ] && kill "${process#/proc/}" 2>/dev/null
  done
  sleep 1
  for point in sys dev/pts dev proc; do
    if mountpoint -q "$target/$point" 2>/dev/null; then
      umount "$target/$point" 2>/dev/null || umount -l "$target/$point"
    fi
  done
}
trap unmount_all EXIT

phase_start=$SECONDS
phase() {
  echo "== $1 ($((SECONDS - phase_start)) s since the start)"
}

phase "a clean Debian 12 root in $target"
unmount_all
rm -rf "$target"
mkdir -p "$target"
debootstrap --variant=minbase bookworm "$target" "$mirror" >"$root/.cleanroot/debootstrap.log"
cat >"$target/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$target/etc/resolv.conf"
mount -t proc proc "$target/proc"
mount --bind /dev "$target/dev"
mount --bind /dev/pts "$target/dev/pts"
mount -t sysfs sysfs "$target/sys"

phase "the committed repository into $project"
mkdir -p "$target$project"
git -C "$root" archive HEAD | tar -x -C "$target$project"

in_root() {
  chroot "$target" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 KORVANE_JOBS="${KORVANE_JOBS:-2}" bash -c "cd $project && $1"
}

phase "the test command: scripts/test.sh"
in_root scripts/test.sh
phase "the test command passed"
$only_test && exit 0

# What the check itself needs; installed only after the test command, which must not need it.
phase "xvfb and xdotool for the check"
in_root "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/dev/null"

if [ -e "$target$project/window/PrKorvane.cpp" ]; then
  # run.sh builds before it starts the window; the deadline allows for that.
  phase "the run command under xvfb-run, until a window titled \"$title\" is up"
  in_root "xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
    scripts/run.sh & program=\$!
    found=1 deadline=\$((SECONDS + 900))
    while kill -0 \$program 2>/dev/null && [ \$SECONDS -lt \$deadline ]; do
      if xdotool search --name \"$title\" >/dev/null; then found=0; break; fi
      sleep 1
    done
    kill \$program 2>/dev/null; wait \$program 2>/dev/null
    exit \$found'"
else
  phase "the run command: scripts/run.sh (there is no window yet)"
  in_root scripts/run.sh
fi
phase "done: the run command worked"
