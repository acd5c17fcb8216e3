#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh "$@"
ctest --test-dir "${XAMO_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
