#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# stress-window-tests.sh N: runs the window's and the study window's tests of a build N times,
# as many runs at once as there are processors ($KORVANE_JOBS to change that), so that each
# runs on a loaded machine. Every run has its own temporary folders and its own CTest log; the
# offscreen platform unless a test asks for another. Says how many runs failed and which tests
# failed how often; exits with status 1 where any run failed.
# The build is build/ under the repository, or $KORVANE_BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${KORVANE_BUILD_DIR:-$root/build}" && pwd)
runs=${1:?usage: stress-window-tests.sh N}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "stress-window-tests.sh: N must be a positive number" >&2; exit 2; }
jobs=${KORVANE_JOBS:-$(nproc)}
tests='^korvane_(window|screen_reader|manners|study|compare_panel)'
count=$(ctest --test-dir "$build" -N -R "$tests" | sed -n 's/^Total Tests: //p')
[ "${count:-0}" -gt 0 ] || { echo "stress-window-tests.sh: no window tests in $build" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-stress.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run: CTest in a folder of its own that points at the build, so that its log is its own.
run() {
    local dir=$work/run-$1
    mkdir -p "$dir/tmp" "$dir/runtime" "$dir/config"
    chmod 700 "$dir/runtime"
    printf 'subdirs("%s")\n' "$build" >"$dir/CTestTestfile.cmake"
    if TMPDIR=$dir/tmp XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config \
        QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" -R "$tests" --output-on-failure \
        >"$dir/log" 2>&1; then
        echo "run $1: passed"
    else
        echo "run $1: FAILED"
    fi
}
export -f run
export work build tests

echo "$count tests, $runs runs, $jobs at once"
seq "$runs" | xargs -P "$jobs" -I{} bash -c 'run {}'

failed=0
declare -A failures=()
for log in "$work"/run-*/log; do
    grep -q '^100% tests passed' "$log" && continue
    failed=$((failed + 1))
    while read -r name; do
        failures[$name]=$((${failures[$name]:-0} + 1))
    done < <(sed -n '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log")
    echo "--- $(basename "$(dirname "$log")"):"
    sed -n '/The following tests FAILED:/,$p' "$log"
done
echo "$failed of $runs runs failed"
for name in "${!failures[@]}"; do
    echo "  $name: failed in ${failures[$name]} runs"
done
if [ "$failed" -gt 0 ]; then
    # the logs of the failed runs, kept for reading
    keep=$(mktemp -d "${TMPDIR:-/tmp}/korvane-stress-logs.XXXXXX")
    for log in "$work"/run-*/log; do
        grep -q '^100% tests passed' "$log" || cp "$log" "$keep/$(basename "$(dirname "$log")").log"
    done
    echo "logs of the failed runs: $keep"
    exit 1
fi
