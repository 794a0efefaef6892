#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# smoke.sh PROGRAM SENDER: starts the window program under a virtual X server, waits for its
# window "Одномерная минимизация" with a client area of 862 × 253 at (93, 194), of the class
# Korvane and with an icon, runs the search with a click on "Поиск", opens the study window with
# a double-click on the golden section's header and closes it, then closes the main window,
# each through the window manager's close message (SENDER sends WM_DELETE_WINDOW), and passes
# when the program then ends with status 0.
#
# The program runs inside a session bus of its own (dbus-run-session), as on a desktop: where
# D-Bus is installed but no session bus runs, Qt's accessibility bridge tries to start one and
# libdbus leaks on that path. Where dbus-run-session is missing, it runs without a bus. Ends
# with status 77 (skipped) when an X tool that it needs is missing.
set -euo pipefail
program=$1
sender=$2
if [ -z "${KORVANE_SMOKE_INSIDE:-}" ]; then
    missing=()
    for tool in Xvfb xdotool xwininfo xprop; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "SKIP: not installed: ${missing[*]}"
        exit 77
    fi
    bus=()
    command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
    KORVANE_SMOKE_INSIDE=1 exec "$(dirname "$0")/virtual-x.sh" "${bus[@]}" "$0" "$@"
fi
export LC_ALL=C.UTF-8
# a real X window, whatever platform the calling environment asks Qt for
unset QT_QPA_PLATFORM

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Одномерная минимизация$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended before its window came up"; exit 1; }
    sleep 0.2
done
[ -n "$window" ] || { echo "FAIL: no window titled Одномерная минимизация"; exit 1; }

info=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
echo "window $window: ${width}x${height} at ($left, $top)"
[ "$width" = 862 ] && [ "$height" = 253 ] || { echo "FAIL: client area ${width}x${height}"; exit 1; }
[ "$left" = 93 ] && [ "$top" = 194 ] || { echo "FAIL: placed at ($left, $top)"; exit 1; }
# The desktop knows the window by its class (the desktop entry's StartupWMClass) and its icon.
class=$(xprop -id "$window" WM_CLASS)
echo "$class"
[[ $class == *'"PrKorvane", "Korvane"' ]] || { echo "FAIL: not of the class Korvane"; exit 1; }
# sed reads the whole list, so that xprop never writes into a closed pipe
icon=$(xprop -id "$window" _NET_WM_ICON | sed -n 1p)
echo "${icon:0:60}"
[[ $icon == "_NET_WM_ICON(CARDINAL) = "* ]] || { echo "FAIL: the window has no icon"; exit 1; }

# The button "Поиск" at (480, 11), 89 × 23; the grid's header row from y = 105, 35 high, and
# the golden section's header from x = 156, 253 wide.
xdotool mousemove --sync $((left + 524)) $((top + 22)) click 1
sleep 0.5
# Both clicks sent at once: the server stamps each as it reads it, and a pause between them that
# a loaded machine stretches past the double-click interval would make them two single clicks.
xdotool mousemove --sync $((left + 280)) $((top + 122)) click --repeat 2 --delay 0 1
study=
for _ in $(seq 150); do
    study=$(xdotool search --onlyvisible --name '^Ход методов на \[0\.44; 3\.00\]$' 2>/dev/null | head -1) || true
    [ -n "$study" ] && break
    sleep 0.2
done
[ -n "$study" ] || { echo "FAIL: no study window after the search and the double-click"; exit 1; }
echo "study window $study"
"$sender" "$study"
for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^Ход методов на ' >/dev/null 2>&1 || break
    sleep 0.2
done
if xdotool search --onlyvisible --name '^Ход методов на ' >/dev/null 2>&1; then
    echo "FAIL: the study window is still shown after the close message"
    exit 1
fi
kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended when the study window closed"; exit 1; }

"$sender" "$window"
for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program is still running after the close message"
    exit 1
fi
trap - EXIT
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || { echo "FAIL: the program ended with status $status"; exit 1; }
echo "closed by WM_DELETE_WINDOW, status 0"

# With --study the program searches at once and opens the study window beside its window.
"$program" --study &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
study=
for _ in $(seq 150); do
    study=$(xdotool search --onlyvisible --name '^Ход методов на \[0\.44; 3\.00\]$' 2>/dev/null | head -1) || true
    [ -n "$study" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: PrKorvane --study ended before its windows came up"; exit 1; }
    sleep 0.2
done
[ -n "$study" ] || { echo "FAIL: PrKorvane --study opened no study window"; exit 1; }
xdotool search --onlyvisible --name '^Одномерная минимизация$' >/dev/null 2>&1 ||
    { echo "FAIL: PrKorvane --study shows no main window"; exit 1; }
echo "PrKorvane --study: study window $study"
kill "$pid"
trap - EXIT
wait "$pid" 2>/dev/null || true
