#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# virtual-x.sh COMMAND...: runs COMMAND with DISPLAY on a virtual X server of its own (Xvfb,
# 1024x768 at 24 bits, 96 dpi), stops the server after it and ends with COMMAND's status. The
# server picks a free display itself and says which once it takes connections: xvfb-run -a picks
# the number before its server has taken it, and two tests started at once can pick the same.
set -euo pipefail
server=
work=$(mktemp -d)
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" \
    2>"$work/server.log" &
server=$!
display=
read -r display <"$work/display" || true
if [ -z "$display" ]; then
    echo "virtual-x.sh: Xvfb did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
status=0
DISPLAY=:$display "$@" || status=$?
exit "$status"
