#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves that the README's commands need nothing that their own scripts do not install. Makes a
# clean Debian 12 root with debootstrap under .cleanroot/, and in copies of it, each holding the
# committed state of the repository:
#
#   first      the root as debootstrap makes it: the README's first command, taken from the
#              README as written there (scripts/readme-first-command.sh), before anything else,
#              without a display: it must end with status 0 and print the window's table; then
#              scripts/run.sh --virtual, which must write a PNG screenshot; then scripts/run.sh
#              under xvfb-run until the window is up
#   minimal    the root as debootstrap makes it: scripts/test.sh, then scripts/package.sh
#   dbus       the same root with dbus-daemon, dbus-bin and at-spi2-core installed, as on the
#              machines we develop on (D-Bus and the accessibility bus, but no session bus):
#              scripts/test.sh
#   installed  a fresh root that gets the package from the minimal root with
#              apt-get install ./korvane_*.deb: korvane-table prints its table, and
#              /usr/bin/PrKorvane puts its window up under xvfb-run
#
# Run by hand, as root, on a Debian machine with debootstrap:
#
#   scripts/clean-root-check.sh            # all of it
#   scripts/clean-root-check.sh --run      # the first root only: the run command
#   scripts/clean-root-check.sh --test     # the test command only, in both kinds of root
#
# KORVANE_DEBIAN_MIRROR names the mirror (default http://deb.debian.org/debian); KORVANE_JOBS
# is passed on to the builds (default 2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
only=
case ${1:-} in
"") ;;
--run | --test) only=$1 ;;
*)
  echo "usage: scripts/clean-root-check.sh [--run | --test]" >&2
  exit 2
  ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap and chroot need it" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "install debootstrap first" >&2; exit 1; }

mirror=${KORVANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${mirror%/debian}/debian-security
roots=$root/.cleanroot
base=$roots/base
project=/root/korvane
title="Одномерная минимизация"

unmount_root() {
  local target=$1 process point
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
unmount_all() {
  local target
  for target in "$roots"/*/; do
    [ -d "$target" ] && unmount_root "${target%/}"
  done
  return 0
}
trap unmount_all EXIT

phase_start=$SECONDS
phase() {
  echo "== $1 ($((SECONDS - phase_start)) s since the start)"
}

# in_root ROOT COMMAND: runs COMMAND with bash in the project's folder of ROOT, in a clean
# environment.
in_root() {
  chroot "$1" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 KORVANE_JOBS="${KORVANE_JOBS:-2}" bash -c "cd $project && $2"
}

# new_root NAME [PACKAGE...]: a copy of the base root in .cleanroot/NAME with the committed
# repository in it and the packages installed.
new_root() {
  local target=$roots/$1
  shift
  unmount_root "$target"
  rm -rf "$target"
  cp -a "$base" "$target"
  mount -t proc proc "$target/proc"
  mount --bind /dev "$target/dev"
  mount --bind /dev/pts "$target/dev/pts"
  mount -t sysfs sysfs "$target/sys"
  mkdir -p "$target$project"
  git -C "$root" archive HEAD | tar -x -C "$target$project"
  if [ $# -gt 0 ]; then
    in_root "$target" "apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends $* >/dev/null"
  fi
}

# window_up ROOT COMMAND: runs COMMAND under xvfb-run in ROOT until a window with the program's
# title is up (passes) or the command ends or the deadline passes (fails). The server never
# resets: one that resets as xdotool leaves drops the program connecting meanwhile.
window_up() {
  in_root "$1" "xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' bash -c '
    $2 & program=\$!
    found=1 deadline=\$((SECONDS + 900))
    while kill -0 \$program 2>/dev/null && [ \$SECONDS -lt \$deadline ]; do
      if xdotool search --name \"$title\" >/dev/null; then found=0; break; fi
      sleep 1
    done
    kill \$program 2>/dev/null; wait \$program 2>/dev/null
    exit \$found'"
}

phase "a clean Debian 12 root in $base"
unmount_all
rm -rf "$roots"
mkdir -p "$base"
debootstrap --variant=minbase bookworm "$base" "$mirror" >"$roots/debootstrap.log"
cat >"$base/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$base/etc/resolv.conf"

if [ "$only" != --test ]; then
  first=$roots/first
  new_root first
  command=$("$root/scripts/readme-first-command.sh" "$first$project/README.md")
  phase "first root: the README's first command, as written there, without a display: $command"
  log=$roots/first-command.log
  status=0
  in_root "$first" "$command" 2>&1 | tee "$log" || status=$?
  [ "$status" -eq 0 ] || { echo "FAIL: the README's first command ended with status $status" >&2; exit 1; }
  grep -q -x -F $'\tМетод деления отрезка пополам\tМетод "золотого сечения"\tМетод парабол\tМетод Ньютона' \
    "$log" || { echo "FAIL: the README's first command printed no table header" >&2; exit 1; }
  for caption in 'Точка минимума (u):' 'Минимум (J(u)):' 'Число шагов:'; do
    grep -q "^$caption"$'\t' "$log" || {
      echo "FAIL: the README's first command printed no row \"$caption\"" >&2
      exit 1
    }
  done
  phase "first root: the README's first command printed the table"

  phase "first root: scripts/run.sh --virtual, a screenshot of the window"
  in_root "$first" "scripts/run.sh --virtual"
  screenshot=$first$project/korvane-window.png
  signature=$(head -c 8 "$screenshot" 2>/dev/null | od -An -tx1 | tr -d ' \n')
  if [ "$signature" != 89504e470d0a1a0a ] || [ "$(stat -c %s "$screenshot")" -le 8 ]; then
    echo "FAIL: scripts/run.sh --virtual wrote no PNG to korvane-window.png" >&2
    exit 1
  fi
  phase "first root: the screenshot is $(stat -c %s "$screenshot") bytes"

  # xvfb-run and xdotool are in the root now, from the run command's --virtual.
  phase "first root: the run command under xvfb-run, until a window titled \"$title\" is up"
  window_up "$first" scripts/run.sh
  phase "first root: the run command worked"
  [ "$only" = --run ] && exit 0
fi

phase "minimal root: the test command, scripts/test.sh"
minimal=$roots/minimal
new_root minimal
in_root "$minimal" scripts/test.sh
phase "minimal root: the test command passed"

phase "root with D-Bus and the accessibility bus: the test command, scripts/test.sh"
dbus=$roots/dbus
new_root dbus dbus-daemon dbus-bin at-spi2-core
in_root "$dbus" scripts/test.sh
phase "root with D-Bus: the test command passed"
[ "$only" = --test ] && exit 0

phase "minimal root: the package command, scripts/package.sh"
in_root "$minimal" scripts/package.sh
phase "minimal root: the package was built"

phase "a fresh root: apt-get install ./korvane_*.deb"
installed=$roots/installed
new_root installed
cp "$minimal$project"/dist/korvane_*_amd64.deb "$installed/root/"
in_root "$installed" "apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q /root/korvane_*_amd64.deb >/dev/null"
phase "installed: korvane-table from /usr/bin"
in_root "$installed" "cd / && [ \"\$(command -v korvane-table)\" = /usr/bin/korvane-table ] &&
  table=\$(korvane-table 0 3) && printf '%s\\n' \"\$table\" && grep -q '^Число шагов:' <<<\"\$table\""
phase "installed: /usr/bin/PrKorvane under xvfb-run, until a window titled \"$title\" is up"
in_root "$installed" "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/dev/null"
window_up "$installed" /usr/bin/PrKorvane
phase "done: the test command, the run command and the package worked"
