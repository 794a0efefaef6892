#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/window.png: the window after the search on the initial texts, under a virtual X
# server at 96 dots per inch. Installs what it needs and builds first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_BUILD_DIR:-$root/build}
out=${1:-$root/docs/window.png}

if [ -z "${KORVANE_SCREENSHOT_INSIDE:-}" ]; then
    source "$root/scripts/packages.sh"
    "$root/scripts/install-packages.sh" "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" \
        "${SCREENSHOT_PACKAGES[@]}"
    # The window as a Russian user sees it: the regional settings of ru_RU, with the comma.
    locale -a | grep -qix 'ru_RU.utf8' || localedef -i ru_RU -c -f UTF-8 ru_RU.UTF-8
    "$root/scripts/build.sh" >/dev/null
    # -noreset: a server that resets as xdotool leaves drops the window connecting meanwhile
    KORVANE_SCREENSHOT_INSIDE=1 exec xvfb-run -a -s "-screen 0 1024x600x24 -dpi 96 -noreset" \
        "$0" "$out"
fi

source "$root/scripts/window-search.sh"
start_window_and_search "$build"
import -window "$window" "$out"
echo "wrote $out"
