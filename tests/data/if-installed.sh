#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# if-installed.sh TOOL ARGUMENT...: runs TOOL with the arguments where it is installed, and ends
# with status 77 (skipped) where it is not.
set -euo pipefail
command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }
exec "$@"
