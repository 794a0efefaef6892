#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds, and runs every test: once as built for use, once more with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time. In
# between, the programs are built once more in Release, with warnings as errors, and the
# programs and their tests with clang, warnings as errors there too, and the tests run.
#
#   KORVANE_BUILD_DIR          the normal build (default build/)
#   KORVANE_RELEASE_BUILD_DIR  the Release build of the programs alone (default build-release/)
#   KORVANE_CLANG_BUILD_DIR    the build with clang (default build-clang/)
#   KORVANE_ASAN_BUILD_DIR     the sanitizer build (default build-asan/)
#   KORVANE_FUZZ_BUILD_DIR     the fuzz build (default build-fuzz/)
#   KORVANE_FUZZ_SECONDS       how long the search-run target runs; the number and formula
#                              targets get half each
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
"$root/scripts/install-packages.sh" "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" \
    "${SESSION_BUS_PACKAGES[@]}" "${SCREEN_READER_PACKAGES[@]}" "${DATA_CHECK_PACKAGES[@]}" \
    "${REPORT_CHECK_PACKAGES[@]}" "${CAPTURE_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
jobs=${KORVANE_JOBS:-$(nproc)}
# The window tests need no display.
export QT_QPA_PLATFORM=offscreen
# What the screen reader's test needs is installed above: it runs, in both builds, and fails
# where it cannot, instead of skipping.
export KORVANE_SCREEN_READER_REQUIRED=1

echo "== tests ($SECONDS s)"
# The benchmarks are built here so that they keep building; they are run by hand.
"$root/scripts/build.sh" -DKORVANE_BENCH=ON
build=${KORVANE_BUILD_DIR:-$root/build}
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== the programs in Release, warnings as errors ($SECONDS s)"
# GCC warns at -O3 where it does not at -O2 (falsely, of overlapping copies in std::string), so
# the programs must keep building there too; their tests ran above.
release_build=${KORVANE_RELEASE_BUILD_DIR:-$root/build-release}
cmake -S "$root" -B "$release_build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_WERROR=ON \
    -DBUILD_TESTING=OFF -DKORVANE_BENCH=OFF >/dev/null
cmake --build "$release_build" -j "$jobs"

echo "== tests built with clang, warnings as errors ($SECONDS s)"
# the same sources must build and pass with the other compiler that Debian ships (the fuzz
# targets' clang), whose warnings differ
clang_build=${KORVANE_CLANG_BUILD_DIR:-$root/build-clang}
CXX=clang++-14 KORVANE_BUILD_DIR=$clang_build "$root/scripts/build.sh" -DKORVANE_BENCH=OFF
ctest --test-dir "$clang_build" --output-on-failure -j "$jobs"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer ($SECONDS s)"
asan_build=${KORVANE_ASAN_BUILD_DIR:-$root/build-asan}
KORVANE_BUILD_DIR=$asan_build "$root/scripts/build.sh" -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF
# Every report ends the process with an exit status of its own (86 ASan and LSan, 87 UBSan);
# ASan and LSan also write theirs to a log file, so that one from a child process fails the run
# even where a test does not look at the child's status.
reports=$asan_build/sanitizer-reports
rm -rf "$reports" && mkdir -p "$reports"
# No strict_string_checks: the X keyboard library calls strndup on names that end without a NUL,
# which is correct and which that mode reports.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:exitcode=86:detect_leaks=1:\
detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:\
log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87:log_path=$reports/ubsan"
# The suppressions name frames deep in Qt, which the quick unwinding of a leak's stack does not
# reach: the test that needs them (the screen reader's) unwinds in full, by its screen-reader.sh,
# and the others keep the quick unwinding, which costs far less.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
ctest --test-dir "$asan_build" --output-on-failure -j "$jobs" || status=$?
if compgen -G "$reports/*" >/dev/null; then
  cat "$reports"/* >&2
  echo "the sanitizers reported the errors above" >&2
  exit 1
fi
[ "${status:-0}" -eq 0 ] || exit "$status"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== fuzzing ($SECONDS s)"
fuzz_build=${KORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}
CXX=clang++-14 KORVANE_BUILD_DIR=$fuzz_build "$root/scripts/build.sh" -DKORVANE_FUZZ=ON \
  -DBUILD_TESTING=OFF -DKORVANE_BENCH=OFF
seconds=${KORVANE_FUZZ_SECONDS:-40}
export ASAN_OPTIONS="detect_leaks=1"
for target in search_run number_text formula; do
  # The committed corpus is the seed; what the run adds stays in the build directory.
  corpus=$fuzz_build/corpus/$target
  mkdir -p "$corpus" "$fuzz_build/artifacts"
  [ "$target" = search_run ] && limit=$seconds || limit=$((seconds / 2))
  "$fuzz_build/fuzz/korvane_fuzz_$target" -max_total_time="$limit" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/fuzz/texts.dict" \
    -artifact_prefix="$fuzz_build/artifacts/$target-" "$corpus" "$root/fuzz/corpus/$target" \
    2>"$fuzz_build/$target.log" || {
    tail -n 60 "$fuzz_build/$target.log" >&2
    echo "the fuzz target $target failed; the input is in $fuzz_build/artifacts/" >&2
    exit 1
  }
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|#[0-9]+.*DONE)' \
    "$fuzz_build/$target.log" || true
done
echo "== all passed ($SECONDS s)"
