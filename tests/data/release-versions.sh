#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# release-versions.sh METAINFO CHANGELOG VERSION: passes when the newest release of the metainfo
# and the newest entry of the Debian changelog are both VERSION.
set -euo pipefail
metainfo=$(grep -m 1 -o '<release version="[^"]*"' "$1")
changelog=$(head -n 1 "$2")
echo "metainfo: $metainfo"
echo "changelog: $changelog"
[ "$metainfo" = "<release version=\"$3\"" ] || { echo "FAIL: the metainfo is not at $3"; exit 1; }
[[ $changelog == "korvane ($3) "* ]] || { echo "FAIL: debian/changelog is not at $3"; exit 1; }
