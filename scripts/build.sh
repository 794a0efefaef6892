#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, then configures and builds into build/ (or $KORVANE_BUILD_DIR)
# with the tests and warnings as errors, with $KORVANE_JOBS parallel jobs (default: one per
# processor). Arguments go to the configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
"$root/scripts/install-packages.sh" "${BUILD_PACKAGES[@]}"
build=${KORVANE_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_WERROR=ON \
    -DBUILD_TESTING=ON "$@"
cmake --build "$build" -j "${KORVANE_JOBS:-$(nproc)}"
