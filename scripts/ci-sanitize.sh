#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer in
# build-sanitize/ and runs every test there; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARLIN_SANITIZE=ON \
  -DTARLIN_TESTS=ON -DTARLIN_BENCH=OFF -DTARLIN_WERROR=ON >/dev/null
cmake --build build-sanitize
# Every process the tests start (the game, the probes) inherits these.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=86
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0:exitcode=88
cd build-sanitize
ctest --output-on-failure --timeout 900 -j "$(nproc)" -E '^window_tests$'
# The engine's own window tests switch to full screen and resize: Mesa's software renderer then
# leaves small blocks behind from code it compiled at run time, which has no module or frame
# pointers for a suppression to match. Everything else runs with leak detection on.
ASAN_OPTIONS=detect_leaks=0:exitcode=86 ctest --output-on-failure --timeout 900 -R '^window_tests$'
