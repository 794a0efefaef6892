#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# open-window.sh [--virtual] BUILD: what scripts/run.sh does once the programs are built in
# BUILD. Where there is a display (DISPLAY or WAYLAND_DISPLAY), starts the window. Without one,
# prints what the window's search on its initial texts shows, as korvane-table prints it, and
# says how to see the window. With --virtual, starts the window on a virtual X server of its
# own, runs its search and writes a screenshot of it to korvane-window.png in the current
# folder; Xvfb, xdotool and ImageMagick's import must be installed (run.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: open-window.sh [--virtual] BUILD"
virtual=false
if [ "${1:-}" = --virtual ]; then
    virtual=true
    shift
fi
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
build=$1
# The texts that the main window's fields a and b open with.
initial=(0 3)

# Inside the virtual X server: the window, its search and the screenshot into the file named.
if [ -n "${KORVANE_VIRTUAL_SCREENSHOT:-}" ]; then
    # the caller's own regional settings, as the window would have them on their desktop
    "$build/PrKorvane" &
    program=$!
    trap 'kill "$program" 2>/dev/null || true' EXIT
    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^Одномерная минимизация$' | head -1) || true
        [ -n "$window" ] && break
        kill -0 "$program" 2>/dev/null || { echo "the window program ended before its window came up" >&2; exit 1; }
        sleep 0.2
    done
    [ -n "$window" ] || { echo "the window did not come up" >&2; exit 1; }
    # the search by its key, as a user starts it; the picture once the table has been drawn
    xdotool windowfocus --sync "$window"
    sleep 0.5
    xdotool key Return
    sleep 1
    import -window "$window" "$KORVANE_VIRTUAL_SCREENSHOT"
    exit 0
fi

if $virtual; then
    out=$PWD/korvane-window.png
    echo "== starting the window on a virtual X server (Xvfb), with its search on [${initial[0]}, ${initial[1]}]"
    rm -f "$out"
    # Qt wants a runtime folder of the user's own and warns where there is none (as in a bare root).
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    # a real X window, whatever platform or display the calling environment has
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$runtime}" \
        KORVANE_VIRTUAL_SCREENSHOT="$out" "$root/tests/window/virtual-x.sh" "$0" "$build"
    [ -s "$out" ] || { echo "no screenshot was written to $out" >&2; exit 1; }
    echo "== wrote the screenshot of the window to $out"
    exit 0
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "== starting the window"
    exec "$build/PrKorvane"
fi

echo "== no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot open here"
echo "== what the window shows after its search on the initial segment [${initial[0]}, ${initial[1]}], by korvane-table:"
"$build/korvane-table" -- "${initial[@]}"
echo "== to see the window: scripts/run.sh --virtual starts it on a virtual X server (installing"
echo "   Xvfb), runs the search and writes a screenshot of it to korvane-window.png in the current"
echo "   folder"
