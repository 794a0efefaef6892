#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run-no-display.sh SOURCE BUILD: what the run command does once it has built, on the built
# programs of BUILD, installing and building nothing. Without a display it prints the window's
# search on the initial texts "0" and "3" as korvane-table prints it, with the separator of the
# regional settings, says how to see the window and ends with status 0; with a display
# (DISPLAY or WAYLAND_DISPLAY) it starts the window program instead, and prints no table.
set -euo pipefail
open=$1/scripts/open-window.sh
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
header=$'\tМетод деления отрезка пополам\tМетод "золотого сечения"\tМетод парабол\tМетод Ньютона'

# locale, and the point and J's value there as the table writes them (J(1) = 10/3)
for case in 'C.UTF-8 1.00 3.33' 'ru_RU.UTF-8 1,00 3,33'; do
    read -r locale one third <<<"$case"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL="$locale" "$open" "$build" >"$work/out" \
        2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "$locale: status $status: $(cat "$work/err")"
    grep -q -F -e 'no display' "$work/out" || fail "$locale: it does not say there is no display"
    grep -q -F -e 'scripts/run.sh --virtual' "$work/out" ||
        fail "$locale: it does not say how to see the window"
    grep -q -F -e 'korvane-window.png' "$work/out" || fail "$locale: it does not name the screenshot"
    grep -q -x -F -e "$header" "$work/out" || fail "$locale: no header row"
    grep -q -x -F -e "Точка минимума (u):"$'\t'"$one"$'\t'"$one"$'\t'"$one"$'\t'"$one" "$work/out" ||
        fail "$locale: the row of u is not $one four times"
    grep -q -x -F -e "Минимум (J(u)):"$'\t'"$third"$'\t'"$third"$'\t'"$third"$'\t'"$third" \
        "$work/out" || fail "$locale: the row of J(u) is not $third four times"
    # halving, the golden section and Newton's method take 9, 12 and 2 steps on [0.44, 3]
    grep -q -x -e $'Число шагов:\t9\t12\t[1-9][0-9]*\t2' "$work/out" ||
        fail "$locale: the row of the steps is not 9, 12, some, 2"
    # the table is korvane-table's for the same texts, whole and in order
    LC_ALL=$locale "$build/korvane-table" 0 3 >"$work/table"
    sed -n '/^Функция J(u)/,/^Число шагов:/p' "$work/out" | cmp -s - "$work/table" ||
        fail "$locale: the table printed is not korvane-table's on 0 and 3"
done

# With a display, the window program starts in place of the table: a stand-in build shows which.
mkdir -p "$work/stand-in"
printf '#!/bin/sh\necho "the window started"\n' >"$work/stand-in/PrKorvane"
printf '#!/bin/sh\necho "the table ran"\n' >"$work/stand-in/korvane-table"
chmod +x "$work/stand-in/PrKorvane" "$work/stand-in/korvane-table"
for display in 'DISPLAY=:7' 'WAYLAND_DISPLAY=wayland-0'; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$display" "$open" "$work/stand-in" >"$work/out" 2>&1 ||
        status=$?
    [ "$status" -eq 0 ] || fail "$display: status $status"
    grep -q -x -F -e 'the window started' "$work/out" || fail "$display: the window did not start"
    ! grep -q -e 'the table ran' -e 'no display' "$work/out" || fail "$display: the table ran"
done
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$open" "$work/stand-in" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "no display, the stand-in build: status $status"
grep -q -x -F -e 'the table ran' "$work/out" || fail "no display, the stand-in build: no table"
! grep -q -F -e 'the window started' "$work/out" || fail "no display: the window was started"

[ "$failures" -eq 0 ] || exit 1
echo "the run command without a display: all passed"
