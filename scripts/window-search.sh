# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the screenshot scripts, inside their virtual X server: starts the built window with
# the Russian regional settings, waits for it, and runs the search on the initial texts. Leaves
# the window's id in $window and the program's process in $program, ended when the script exits.
start_window_and_search() {
    LC_ALL=ru_RU.UTF-8 "$1/PrKorvane" &
    program=$!
    trap 'kill "$program" 2>/dev/null || true' EXIT
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Одномерная минимизация$' | head -1) || true
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "the window did not come up" >&2; exit 1; }
    xdotool windowfocus --sync "$window"
    sleep 0.5
    xdotool key Return
    sleep 1
}
