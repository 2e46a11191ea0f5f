#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each for a short while on its seed
# corpus, with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer watching.
#   scripts/ci-fuzz.sh            every target, FUZZ_SECONDS (default 25) each, seed FUZZ_SEED (1)
#   scripts/ci-fuzz.sh image font only those
# A target that finds a fault fails the run; its input is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARLIN_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzzers

seconds=${FUZZ_SECONDS:-25}
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for corpus in fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts
passed=0 failed=0
for name in "${targets[@]}"; do
  # New inputs go to a scratch folder; the seeds in the repository stay as they are. Paths are
  # absolute: a target may change its working folder.
  mkdir -p "$work/$name"
  # One seed, so that a run in CI is the same run each time; long runs with other seeds look for
  # new faults (see the README).
  if "$root/build-fuzz/fuzz/fuzz_$name" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
       -print_final_stats=1 -artifact_prefix="$root/build-fuzz/artifacts/$name-" \
       "$work/$name" "$root/fuzz/corpus/$name" >"$work/$name.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, no fault"
    passed=$((passed + 1))
  else
    echo "fuzz_$name: FAULT"
    grep -v -e '^#' -e '^libpng' "$work/$name.log" | tail -60
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
