#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures of the study window, drawn off screen from the real window after
# the main window's search on its initial texts: docs/study.png (the golden section at step 6,
# the view following the step), docs/parabola.png (the parabola method at step 2, its parabola
# drawn), docs/convergence.png (the errors and the lengths), docs/fibonacci.png (the Fibonacci
# method at step 2, its new point and the kept one) and docs/brent.png (Brent's method at step 3,
# the parabola through x, w and v), with the comma of the Russian regional settings. Installs what the build needs and builds first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
QT_QPA_PLATFORM="offscreen:configfile=$build/screen-1920x1080.json" LC_ALL=ru_RU.UTF-8 \
  "$build/korvane_study_pictures" "$root/docs" 2>/dev/null
