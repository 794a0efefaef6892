#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the programs need, builds them without the tests into build-run/, and starts the
# window; without a display, prints what the window's search shows instead (scripts/open-window.sh
# does what follows the build). The tests' build, build/, is left alone: configuring it here
# without the tests would drop them from it until scripts/build.sh configured it again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage_line="usage: scripts/run.sh [--virtual] [--help]"
help() {
    cat <<EOF
$usage_line
Installs the Debian packages that the programs need (apt-get runs only when
one is missing), builds PrKorvane and korvane-table, without the tests, into
build-run/ (or \$KORVANE_RUN_BUILD_DIR) and starts the window.
Without a display (neither DISPLAY nor WAYLAND_DISPLAY set), prints instead
what the window shows after its search on the initial segment [0, 3], as
korvane-table prints it, and ends with status 0.

  --virtual  start the window on a virtual X server (installing Xvfb and the
             rest that this needs), run its search and write a screenshot of
             it to korvane-window.png in the current folder; needs no display
  --help     print this help and exit
EOF
}

virtual=()
for argument in "$@"; do
    case $argument in
    --virtual) virtual=(--virtual) ;;
    --help)
        help
        exit 0
        ;;
    *)
        echo "run.sh: unknown argument '$argument'" >&2
        echo "$usage_line" >&2
        exit 2
        ;;
    esac
done

source "$root/scripts/packages.sh"
packages=("${PROGRAM_PACKAGES[@]}")
[ ${#virtual[@]} -eq 0 ] || packages+=("${DISPLAY_PACKAGES[@]}" "${CAPTURE_PACKAGES[@]}")
echo "== the Debian packages that the programs need (installing those that are missing)"
"$root/scripts/install-packages.sh" "${packages[@]}"

build=${KORVANE_RUN_BUILD_DIR:-$root/build-run}
echo "== configuring the build in $build"
mkdir -p "$build"
# A user's build, not the tests': a warning of another compiler does not stop it.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DKORVANE_BENCH=OFF >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    echo "run.sh: configuring failed; the log is $build/configure.log" >&2
    exit 1
}
echo "== building PrKorvane and korvane-table (a few minutes the first time)"
cmake --build "$build" -j "${KORVANE_JOBS:-$(nproc)}"

exec "$root/scripts/open-window.sh" "${virtual[@]}" "$build"
