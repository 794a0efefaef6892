# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the screenshot scripts, inside their virtual X server:
# start_window_and_search BUILD [LOCALE] starts the built window with the regional settings
# LOCALE (the Russian ones, ru_RU.UTF-8, when not given; the caller's own when empty), waits for
# it, and runs the search on the initial texts. Leaves the window's id in $window and the
# program's process in $program, ended when the script exits.
start_window_and_search() {
    if [ $# -ge 2 ] && [ -z "$2" ]; then
        "$1/PrKorvane" &
    else
        LC_ALL=${2:-ru_RU.UTF-8} "$1/PrKorvane" &
    fi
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
    xdotool windowfocus --sync "$window"
    sleep 0.5
    xdotool key Return
    sleep 1
}
