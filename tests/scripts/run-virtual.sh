#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run-virtual.sh SOURCE BUILD: the run command's --virtual once it has built, on the built window
# program of BUILD, installing and building nothing, with no display of its own and Qt's
# offscreen platform asked for: it ends with status 0 and leaves, in the folder it ran in,
# korvane-window.png, a PNG of the window's client area (862 x 253). Ends with status 77
# (skipped) where a tool that it needs is missing.
set -euo pipefail
open=$1/scripts/open-window.sh
build=$2
missing=()
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: not installed: ${missing[*]}"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
    "$open" --virtual "$build") >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -eq 0 ] || { echo "FAIL: status $status"; exit 1; }
picture=$work/korvane-window.png
[ -s "$picture" ] || { echo "FAIL: no korvane-window.png in the folder it ran in"; exit 1; }
grep -q -F -e "$picture" "$work/out" || { echo "FAIL: it does not say where the screenshot is"; exit 1; }
# the PNG signature, then the IHDR chunk with the width and the height, big-endian
bytes=$(head -c 24 "$picture" | od -An -tx1 | tr -d ' \n')
[ "${bytes:0:16}" = 89504e470d0a1a0a ] || { echo "FAIL: not a PNG"; exit 1; }
size=$((16#${bytes:32:8}))x$((16#${bytes:40:8}))
[ "$size" = 862x253 ] || { echo "FAIL: the screenshot is $size, not the window's 862x253"; exit 1; }
echo "the run command's --virtual: a screenshot of $size"
