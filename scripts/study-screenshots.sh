#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/study.png (the study window with the golden section on [0, 3] at step 3) and
# docs/convergence.png (its convergence plot) under a virtual X server at 96 dots per inch, with
# the Russian regional settings. Needs a build (scripts/build.sh) and what screenshot.sh installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_BUILD_DIR:-$root/build}
if [ -z "${KORVANE_SCREENSHOT_INSIDE:-}" ]; then
    source "$root/scripts/packages.sh"
    "$root/scripts/install-packages.sh" "${DISPLAY_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"
    KORVANE_SCREENSHOT_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$0"
fi

source "$root/scripts/window-search.sh"
start_window_and_search "$build"
# the header cell of the golden section: client (510, 122) of the main window at (93, 194)
xdotool mousemove 603 316 click --repeat 2 --delay 80 1
study=
for _ in $(seq 50); do
    study=$(xdotool search --onlyvisible --name '^Ход методов на' | head -1) || true
    [ -n "$study" ] && break
    sleep 0.2
done
[ -n "$study" ] || { echo "the study window did not come up" >&2; exit 1; }
xdotool windowmove "$study" 0 0
xdotool windowfocus --sync "$study"
sleep 0.5
# from the method selector past "Вписать график" to "Вперёд" ("В начало" and "Назад" are off)
xdotool key Tab Tab space space space
sleep 1
import -window "$study" "$root/docs/study.png"
# the convergence plot with its legend, as it lies in the window
convert "$root/docs/study.png" -crop 636x354+595+270 +repage "$root/docs/convergence.png"
echo "wrote docs/study.png and docs/convergence.png"
