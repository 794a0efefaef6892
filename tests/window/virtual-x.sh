#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# virtual-x.sh COMMAND...: runs COMMAND with DISPLAY on a virtual X server of its own (Xvfb,
# 1024x768 at 24 bits, 96 dpi), stops the server after it and ends with COMMAND's status. The
# server picks a free display itself and says which once it takes connections: xvfb-run -a picks
# the number before its server has taken it, and two tests started at once can pick the same.
# A server that does not answer (xdpyinfo, where x11-utils is installed) is started anew, up to
# three times.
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
# One server: its display once it takes connections and answers one, else nothing.
start() {
    rm -f "$work/display"
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" \
        2>"$work/server.log" &
    server=$!
    display=
    read -r display <"$work/display" || true
    [ -n "$display" ] || return 1
    command -v xdpyinfo >/dev/null || return 0
    # on a loaded machine a server may die, or not answer yet, just after it said it listens
    for _ in $(seq 100); do
        xdpyinfo -display ":$display" >/dev/null 2>&1 && return 0
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
    return 1
}
started=false
for _ in 1 2 3; do
    if start; then
        started=true
        break
    fi
done
if ! $started; then
    echo "virtual-x.sh: Xvfb did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
status=0
DISPLAY=:$display "$@" || status=$?
exit "$status"
