#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer and the sanitizers into
# build-fuzz/ (installing clang when missing), then runs each target for a fixed time on a
# copy of its seed corpus (tests/fuzz/corpus/<target>/, which stays as committed). Prints
# the executions of each target; fails when any target found a crash, a sanitizer report,
# a leak, a timeout or a failed check, naming the saved input that shows it.
#
# usage: scripts/fuzz.sh [target...]     (default: every target; names as in the corpus)
#   XAMO_FUZZ_SECONDS   seconds per target (default 60)
#   XAMO_FUZZ_BUILD_DIR the build folder (default build-fuzz)
# Rerun one saved input: build-fuzz/fuzz/xamo_fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

SECONDS_EACH="${XAMO_FUZZ_SECONDS:-60}"
BUILD_DIR="${XAMO_FUZZ_BUILD_DIR:-build-fuzz}"

XAMO_FUZZ_PACKAGES=1 XAMO_BUILD_DIR="$BUILD_DIR" bash scripts/setup.sh \
  -DCMAKE_CXX_COMPILER=clang++ -DXAMO_FUZZ=ON -DXAMO_GUI=OFF -DXAMO_TESTS=OFF

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*_fuzzer.cpp; do
    name="$(basename "$source" .cpp)"
    targets+=("${name%_fuzzer}")
  done
fi

passed=0
failed=0
for target in "${targets[@]}"; do
  work="$BUILD_DIR/fuzz-work/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -R "tests/fuzz/corpus/$target/." "$work/corpus/"
  status=0
  "$BUILD_DIR/fuzz/xamo_fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=60 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" >"$work/log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $target: ${runs:-0} executions in $SECONDS_EACH s, nothing found"
    passed=$((passed + 1))
  else
    echo "fuzz: $target: FAILED (exit $status) after ${runs:-?} executions; log $work/log" >&2
    grep -E "ERROR|SUMMARY|fuzz check failed|Test unit written" "$work/log" | head -n 20 >&2 || true
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
