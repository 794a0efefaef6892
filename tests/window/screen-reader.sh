#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# screen-reader.sh TEST: runs the QtTest program TEST as the window runs for a screen reader's
# user: on a virtual X server (Qt's bridge to a screen reader, AT-SPI, is the X platform's),
# inside a session bus of its own with the accessibility bus started on it, as a desktop's
# session starts it, and with Qt's bridge on although no screen reader asks for it. Where Xvfb or
# D-Bus is missing, TEST runs all the same, on the platform that it was given, and skips, saying
# what is missing ($KORVANE_SCREEN_READER_MISSING): without a session bus the bridge would try to
# start one, which leaks in libdbus. Ends with status 77 where TEST skipped its checks, so that
# CTest reports a skip, not a pass.
set -euo pipefail
test=$1

# TEST, with status 77 where it passed by skipping all its checks in initTestCase.
run() {
    local log status=0
    log=$(mktemp -d)
    "$test" -o "$log/result.txt,txt" -o -,txt || status=$?
    if [ "$status" = 0 ] && grep -q '^SKIP   : .*::initTestCase()' "$log/result.txt"; then
        status=77
    fi
    rm -rf "$log"
    exit "$status"
}
if [ -z "${KORVANE_SCREEN_READER_INSIDE:-}" ]; then
    missing=()
    for tool in Xvfb dbus-run-session; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        KORVANE_SCREEN_READER_MISSING="${missing[*]}" run
    fi
    KORVANE_SCREEN_READER_INSIDE=1 exec "$(dirname "$0")/virtual-x.sh" dbus-run-session -- \
        "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Under the sanitizers, a leak's stack unwound in full: Qt is built without frame pointers, so
# that the quick unwinding stops in it, before the frame that the suppression of Qt's leak names
# (scripts/lsan-suppressions.txt). Without a sanitizer the setting is read by nothing.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
# the first call for the accessibility bus starts it, where at-spi2-core is installed
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 || true
run
