#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# virtual-x.sh COMMAND...: runs COMMAND with DISPLAY on a virtual X server of its own (Xvfb,
# 1024x768 at 24 bits, 96 dpi), stops the server after it and ends with COMMAND's status.
#
# The server picks a free display itself and says which once it takes connections: xvfb-run -a
# picks the number before its server has taken it, and two tests started at once can pick the
# same. A display is taken through its abstract socket too, which a chroot shares with the host,
# so that a server in a chroot and one outside never both take one number.
#
# The server never resets (-noreset): by default it resets whenever its last client leaves, and
# drops a client that connects meanwhile, which on a loaded machine is now and then the program
# under test, connecting while a tool that polls for its window has just left.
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
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 3>"$work/display" \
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
if ! kill -0 "$server" 2>/dev/null; then
    echo "virtual-x.sh: Xvfb on :$display ended before the command did:" >&2
    cat "$work/server.log" >&2
    [ "$status" != 0 ] || status=1
fi
exit "$status"
