#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run-usage.sh SOURCE: the run command's arguments. --help prints its help on stdout, within 80
# columns, and ends with status 0; an unknown argument ends with status 2 before anything is
# installed or built, naming the argument and giving the usage line on stderr, nothing on stdout.
set -euo pipefail
run=$1/scripts/run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
usage_line='usage: scripts/run.sh [--virtual] [--help]'

status=0
"$run" --help >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "--help ended with status $status"
[ ! -s "$work/err" ] || fail "--help wrote to stderr: $(cat "$work/err")"
[ "$(head -n 1 "$work/out")" = "$usage_line" ] || fail "--help does not begin with the usage line"
for word in --virtual korvane-window.png DISPLAY WAYLAND_DISPLAY korvane-table build-run/; do
    grep -q -F -e "$word" "$work/out" || fail "--help does not mention $word"
done
while IFS= read -r line; do
    [ "${#line}" -le 80 ] || fail "--help has a line of ${#line} columns: $line"
done <"$work/out"

# Each of these is refused; none may get as far as the packages, the build or the window.
for arguments in --bogus virtual '--virtual --bogus' '--help=yes' 'extra'; do
    status=0
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY KORVANE_RUN_BUILD_DIR="$work/build" "$run" $arguments \
        >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "'$arguments' ended with status $status, not 2"
    [ ! -s "$work/out" ] || fail "'$arguments' wrote to stdout: $(cat "$work/out")"
    [ ! -e "$work/build" ] || fail "'$arguments' went on to the build"
    refused=${arguments##* }
    grep -q -x -F -e "run.sh: unknown argument '$refused'" "$work/err" ||
        fail "'$arguments' does not name '$refused' on stderr: $(cat "$work/err")"
    grep -q -x -F -e "$usage_line" "$work/err" || fail "'$arguments' gives no usage line on stderr"
done

[ "$failures" -eq 0 ] || exit 1
echo "the run command's arguments: all passed"
