#!/usr/bin/env bash
# Sets up, builds and runs every test; the tests that need a window start their own virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests
scripts/build.sh -DTARLIN_TESTS=ON -DTARLIN_BENCH=ON -DTARLIN_WERROR=ON
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)"
