#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds, and starts the program's window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
"$root/scripts/install-packages.sh" "${BUILD_PACKAGES[@]}"
"$root/scripts/build.sh" >/dev/null
build=${KORVANE_BUILD_DIR:-$root/build}
exec "$build/PrKorvane"
